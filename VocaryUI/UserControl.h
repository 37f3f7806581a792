// The base of every control of the library: a Qt widget that is also a control object (persistence over
// a byte stream through a property bag, a dirty flag, property-change notifications to its site) with a
// member table that late-bound callers reach by name or dispatch id.
//
// Lifetime: a control is counted like every automation object, and a control that has a parent widget
// also holds one reference for that parent. So a control made with a parent belongs to it (the parent's
// end ends the control), and a control made without one (com::make, creation by ProgID) lives while it is
// referenced; placing it on a form hands it to the form. References kept past the end of the form that
// holds the control are the holder's fault, as with any widget. Never make a control on the stack.
//
// Errors: the members return their errors to the caller as com::Error. Handlers of user input and of the
// bound objects' events never let an error escape: it is reported through ErrorRaised, or in a message box
// when the control's owner does not listen, and the control stays usable.
#pragma once

#include "VocaryUI/PropertyBag.h"
#include "interfaces/TypeLib.h"
#include "platform/com/Control.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Error.h"

#include <QWidget>

#include <exception>
#include <string_view>

namespace VocaryUI {

class UserControl : public QWidget, public com::Control {
    Q_OBJECT
public:
    ~UserControl() override;

    const typelib::ClassDef& classDef() const { return class_; }
    // How many controls of the library live; the library may unload when none does.
    static long liveControls();

    void InitNew() override;
    void Load(com::ByteStream& stream) override;
    void Save(com::ByteStream& stream) const override;

    // Converts twips to pixels of this screen (horizontally and vertically).
    static int TwipsToPixelsX(int32_t twips);
    static int TwipsToPixelsY(int32_t twips);

Q_SIGNALS:
    // An error inside a handler of user input or of a bound object's event.
    void ErrorRaised(int number, const QString& description);

protected:
    UserControl(const typelib::ClassDef& cls, QWidget* parent);

    // The control's property-bag handlers, as a form's designer calls them.
    virtual void InitProperties() {}
    virtual void ReadProperties(const PropertyBag& bag) { (void)bag; }
    virtual void WriteProperties(PropertyBag& bag) const { (void)bag; }

    // Marks the control changed and tells its site which property changed (by its dispatch id).
    void PropertyChanged(std::string_view name);

    // Runs a handler of user input or of a bound object's event: what it raises is reported.
    template <class Handler>
    void guarded(Handler&& handler) noexcept
    {
        try {
            handler();
        } catch (const com::Error& e) {
            reportError(e.number(), e.description());
        } catch (const std::exception& e) {
            reportError(0, com::fromUtf8(e.what()));
        }
    }
    void reportError(int32_t number, const std::u16string& description) noexcept;

    bool event(QEvent* event) override;

private:
    const typelib::ClassDef& class_;
    bool parentReference_ = false;
};

} // namespace VocaryUI
