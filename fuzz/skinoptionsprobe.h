#pragma once

#include <QByteArrayView>

// Parses an options text and asks every section for every kind of value.
void probeSkinOptions(QByteArrayView text);
