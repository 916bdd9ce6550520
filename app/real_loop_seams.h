#pragma once

#include "loop_seams.h"

// What the frame loop needs of the running application, once it exists: merged pointer moves
// could overtake keys typed after them, so every event keeps its turn; and short sleeps end on
// time instead of up to 50 µs late, the kernel's default slack.
void prepareForFrameLoop();

LoopSeams realLoopSeams();
