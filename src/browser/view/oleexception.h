#pragma once

#include "windowing/exceptions.h"

#include <cstdint>

namespace browser {

using HRESULT = std::int32_t;

inline constexpr HRESULT E_FAIL_ = HRESULT(0x80004005u);
inline constexpr HRESULT E_INVALIDARG_ = HRESULT(0x80070057u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG_ = HRESULT(0x80040154u);

// The system's text for a status code, or empty when it has none.
QString SystemMessageFor(HRESULT code);

// Message of a failed browser operation: the component's own description
// without trailing blanks, control characters and full stops; else the
// system's text; else "OLE error XXXXXXXX".
QString OleErrorMessage(HRESULT code, const QString &description);

// A browser operation that failed.
class EOleException : public windowing::Exception {
public:
    EOleException(HRESULT code, const QString &description) : Exception(OleErrorMessage(code, description)), code_(code)
    {
    }
    HRESULT ErrorCode() const { return code_; }
    QString ClassName() const override { return QStringLiteral("EOleException"); }

private:
    HRESULT code_;
};

// The browser component itself could not be created.
class EOleSysError : public windowing::Exception {
public:
    EOleSysError(HRESULT code, const QString &detail = QString());
    HRESULT ErrorCode() const { return code_; }
    QString ClassName() const override { return QStringLiteral("EOleSysError"); }

private:
    HRESULT code_;
};

} // namespace browser
