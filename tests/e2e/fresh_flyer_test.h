#pragma once

#include "flyer_session.h"

#include <QObject>
#include <QTest>

// The base of the test classes whose every case starts a program of its own, so that no
// case depends on what an earlier one left behind.
class FreshFlyerTest : public QObject {
    Q_OBJECT

protected:
    FlyerSession session_;

private slots:
    void initTestCase() { QVERIFY2(session_.prepare(), qPrintable(session_.error())); }
    void init() { QVERIFY2(session_.launch(), qPrintable(session_.error())); }
    void cleanup() { session_.kill(); }
};
