#pragma once

#include "SampleListedThread.h"

#include <QList>
#include <QString>

// A row the hot list adds to its hand-written ones (SampleRoutesListFixtures.cpp).
struct SampleHotRow {
    SampleListedThread thread;   // with its board's name
    QString time;        // "2026-12-12 23:59"
};

// The generated rows of the hot list's page `page` (1 to 3; none on later pages).
QList<SampleHotRow> sampleGrownHotRows(int page);
