/*
 * Supplies Qt's accessibility layer with interfaces for two kinds of control. One factory,
 * registered once per process, picks the interface by class name, and a press asked for by
 * assistive technology ends in the button's own Press().
 */
#include "windowing/controlaccessibility.h"

#include "windowing/timage.h"
#include "windowing/tspeedbutton.h"

#include <QAccessibleWidget>

namespace windowing {
namespace {

class AccessibleFlatButton : public QAccessibleWidget {
public:
    explicit AccessibleFlatButton(TSpeedButton *button) : QAccessibleWidget(button, QAccessible::Button) {}

    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }
    void doAction(const QString &name) override
    {
        if (name == pressAction()) {
            // A press on a disabled button is swallowed here and not handed to the base class.
            if (widget()->isEnabled())
                static_cast<TSpeedButton *>(widget())->Press();
        } else
            QAccessibleWidget::doAction(name);
    }
};

// Asked for every object a screen reader meets, of any class: only the name
// is looked at until it is one of ours.
QAccessibleInterface *ForControl(const QString &className, QObject *object)
{
    if (!object)
        return nullptr;
    // The name must match before the cast, which checks nothing itself.
    if (className == QLatin1String(TSpeedButton::staticMetaObject.className()))
        return new AccessibleFlatButton(static_cast<TSpeedButton *>(object));
    if (className == QLatin1String(TImage::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<TImage *>(object), QAccessible::Graphic);
    // Null leaves the object to Qt's other factories and its default handling.
    return nullptr;
}

} // namespace

void InstallControlAccessibility()
{
    // A static initializer runs once, so later controls do not add the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(ForControl);
        return true;
    }();
    (void)installed;
}

} // namespace windowing
