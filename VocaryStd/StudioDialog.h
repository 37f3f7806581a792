// A modal dialog of the studio: it carries its translator, translates itself (caption and controls) once at
// the end of its load and on every language switch, and only hides itself on OK and Cancel; the form that
// showed it reads its result and then destroys it.
#pragma once

#include "VocaryStd/FormTranslator.h"

#include <QDialog>

namespace VocaryStd {

class StudioDialog : public QDialog {
    Q_OBJECT
public:
    // name: the form's name (its object name, the translator's description and the key of its caption).
    StudioDialog(const QString& name, QWidget* parent = nullptr, const QString& description = {});

    com::Object* translator() const { return xTranslator1.get(); }

    // Shows the dialog modally through the prompt service; the result of its showing.
    int showModal();

protected:
    // The translation step; by default the form and its controls.
    virtual void TranslateStep();
    // Call at the end of the derived form's load.
    void finishLoad() { TranslateStep(); }

    FormTranslator xTranslator1;
};

} // namespace VocaryStd
