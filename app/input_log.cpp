/*
 * The category's debug messages stay off unless logging rules enable them.
 */
#include "input_log.h"

Q_LOGGING_CATEGORY(inputLog, "flyer.input", QtInfoMsg)
