#pragma once

#include "SampleListedThread.h"

#include <QList>
#include <QString>

// The boards of the sample forum and the threads their lists show (SampleRoutesListFixtures.cpp).

// The name a board's list pages show.
QString sampleBoardName(const QString &boardId);
// Every thread the forum's lists show, once each, with its board's name: the hot list's rows, the
// rows of the hand-written board pages and of every generated page of the boards the board index
// and the micro-forum page link. The threads posted while the forum runs are not among them
// (SamplePosts keeps those).
QList<SampleListedThread> sampleListedThreads();
