#pragma once

#include <QString>

// A picture file as a camera leaves it (a sky over a hill, JPEG), written in the test's home
// folder under `name`; answers its path.
QString writtenPhoto(const QString &name);
