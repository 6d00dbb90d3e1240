#pragma once

#include "support/expected.h"

#include <QString>

#include <utility>

// What a packing step gives: its value, or the message the packer stops with.
template <class T>
using Outcome = support::Expected<T, QString>;

inline support::Unexpected<QString> Failed(QString message) { return support::Unexpected<QString>(std::move(message)); }
