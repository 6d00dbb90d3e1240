#pragma once

#include "support/expected.h"

#include <QString>

#include <utility>

namespace skin {

// Why a skin could not be read; shown to developers, never to the user.
struct SkinError {
    QString message;
};

// What the skin readers return: the tree's one result type with a SkinError.
template <class T>
using Result = support::Expected<T, SkinError>;

// The failed Result saying why (named as the archive's and the packer's are).
inline support::Unexpected<SkinError> Failed(QString message)
{
    return support::Unexpected<SkinError>(SkinError{std::move(message)});
}

// The reason, or an empty text when there is a value, so it can be logged
// (or handed to a test's failure message) without asking first.
template <class T>
QString ErrorMessage(const Result<T> &result)
{
    return result ? QString() : result.error().message;
}

} // namespace skin
