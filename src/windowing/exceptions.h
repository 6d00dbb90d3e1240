#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace windowing {

// Base of every error the program raises on purpose. Carries the text shown
// to the user and the code address where it was raised (for the start-up box).
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override = default;

    const QString &Message() const { return message_; }
    quintptr Address() const { return address_; }
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
    quintptr address_;
};

// Silent abort: reported by nobody.
class EAbort : public Exception {
public:
    EAbort() : Exception(QString()) {}
    QString ClassName() const override { return QStringLiteral("EAbort"); }
};

// An operation the window layer cannot perform in the current state.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EInvalidOperation"); }
};

// Message and class name of any exception, ours or not.
QString MessageOf(const std::exception &e);
QString ClassNameOf(const std::exception &e);
quintptr AddressOf(const std::exception &e);

// Runs `operation` and discards what it raises: Back and Forward with no
// entry to move to, which the program shows no box for.
inline void Discarding(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (...) {
    }
}

} // namespace windowing
