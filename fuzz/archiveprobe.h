#pragma once

#include "archive/mhtarchive.h"

#include <QByteArray>

// Checks that must hold for whatever archive bytes the parser is given;
// a broken one ends the process, so the fuzzer reports it.
void ProbeArchive(const QByteArray &bytes);

// Serves the archive `bytes` under a page of a Data folder and resolves
// `requests` (one per line) as a page would ask for them; whatever is
// answered must stay inside the archive or that folder.
void ProbeResolver(const QByteArray &bytes, const QByteArray &requests);
