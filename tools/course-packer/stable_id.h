#pragma once

#include <QByteArray>

// Identifiers that look random but depend only on the seed, so that packing is repeatable.
QByteArray stableHex(const QByteArray &seed, int length);   // upper-case hex digits
QByteArray stableAlnum(const QByteArray &seed, int length); // [0-9A-Za-z]
QByteArray stableUuid(const QByteArray &seed);              // 8-4-4-4-12 lower-case hex
