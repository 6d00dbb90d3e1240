/*
 * Captures an error's text and origin, and reads them back from any std::exception, falling back
 * to standard facilities for foreign types.
 */
#include "windowing/exceptions.h"

#include <typeinfo>

namespace windowing {

// utf8_ is made from message_, since the parameter has been moved from; this relies on the
// members' declaration order.
Exception::Exception(QString message)
    : message_(std::move(message)), utf8_(message_.toStdString()),
      address_(reinterpret_cast<quintptr>(__builtin_return_address(0)))
{
}

QString MessageOf(const std::exception &e)
{
    if (auto *own = dynamic_cast<const Exception *>(&e))
        return own->Message();
    return QString::fromLocal8Bit(e.what());
}

QString ClassNameOf(const std::exception &e)
{
    if (auto *own = dynamic_cast<const Exception *>(&e))
        return own->ClassName();
    return QString::fromLatin1(typeid(e).name());
}

quintptr AddressOf(const std::exception &e)
{
    if (auto *own = dynamic_cast<const Exception *>(&e))
        return own->Address();
    // Zero means that no address was recorded.
    return 0;
}

} // namespace windowing
