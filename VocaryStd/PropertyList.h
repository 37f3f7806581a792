// The studio's list of named values: one row per entry of a bound PropValues, kept in step with the
// collection's events. A row shows its key and its Boolean values through the studio dictionary, so a
// language switch shows them anew.
#pragma once

#include "VocaryStd/FormTranslator.h"
#include "VocaryStd/PropValues.h"

#include <QTreeWidgetItem>
#include <QWidget>

#include <map>

class QTreeWidget;

namespace VocaryStd {

class PropertyList : public QWidget {
    Q_OBJECT
public:
    explicit PropertyList(QWidget* parent = nullptr);
    ~PropertyList() override;

    // The bound collection; a new, empty one is bound first when there is none (the rows stay as they are).
    com::Ref<PropValues> get_PropValues();
    // Binds the collection and rebuilds the rows.
    void putref_PropValues(const com::Ref<PropValues>& values);
    // Rebuilds the rows from the bound collection.
    void Load();

    QTreeWidget* list() const { return List; }
    com::Object* translator() const { return xTranslator1.get(); }
    // The row of an entry's key (null when none).
    QTreeWidgetItem* rowOf(const std::u16string& key) const;

Q_SIGNALS:
    // A right button went down on the list: the row under the mouse, or null.
    void RMouse(QTreeWidgetItem* item);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void oPropValues_Changed(const com::Ref<PropValue>& pv, const std::u16string& Method);
    QTreeWidgetItem* addRow(const com::Ref<PropValue>& pv);
    void removeRow(QTreeWidgetItem* row);
    void showRow(QTreeWidgetItem* row);
    void showAll();
    void layOut();

    QTreeWidget* List;
    FormTranslator xTranslator1;
    com::Ref<PropValues> oPropValues;
    com::ScopedConnection changed_;
    std::map<QTreeWidgetItem*, com::Ref<PropValue>> tags_;
};

} // namespace VocaryStd
