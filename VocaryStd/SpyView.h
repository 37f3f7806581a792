// The studio's tree of running hosts: the processes of a spy server's registry under one root, each with
// its dictionaries and then its translators. The tree is built once when a registry is bound and then kept
// in step with the registry's Changed events, one node per event. A node is marked (bold) while its object
// is active.
#pragma once

#include "VocaryStd/FormTranslator.h"
#include "platform/rpc/Subscription.h"

#include <QString>
#include <QWidget>

#include <map>

class QTreeWidget;
class QTreeWidgetItem;

namespace VocaryStd {

class SpyView : public QWidget {
    Q_OBJECT
public:
    explicit SpyView(QWidget* parent = nullptr);
    ~SpyView() override;

    // The root's text until the translation of "Processes" replaces it.
    QString get_Caption() const { return Caption; }
    void put_Caption(const QString& caption);

    com::Ref<com::Object> get_AppProcesses() const { return oAppProcesses; }
    // Binds the registry (with its events) and builds the tree. Raises when the registry cannot be read or
    // heard; the tree then holds what was read.
    void putref_AppProcesses(const com::Ref<com::Object>& registry);
    // Rebuilds the whole tree from the bound registry.
    void Load();

    // A line under the root that says that no spy server answers (shown or removed).
    void showNoServer(bool shown);
    bool noServerShown() const { return noServer_ != nullptr; }

    QTreeWidget* tree() const { return View; }
    QTreeWidgetItem* root() const;
    // The node of a spy object's UniqueID (null when none), the object of a node (null for the root).
    QTreeWidgetItem* nodeOf(const QString& key) const;
    com::Ref<com::Object> tagOf(QTreeWidgetItem* node) const;
    // Whether a node carries the active mark.
    static bool activeMark(const QTreeWidgetItem* node);

Q_SIGNALS:
    // The right button went down: the node's object, or null on empty space (the root raises nothing).
    void RMouse(com::Ref<com::Object> o);
    // A node with an object was clicked.
    void Click(com::Ref<com::Object> o);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void oAppProcesses_Changed(const com::Ref<com::Object>& obj, const std::u16string& Method);
    // Adds a node for obj under the node of parentKey (the root for "") or refreshes the node it has
    // already; the node, or null when there is none.
    QTreeWidgetItem* addNode(const QString& parentKey, const com::Ref<com::Object>& obj);
    void addChildren(const com::Ref<com::Object>& process);
    QTreeWidgetItem* nodeOfObject(const com::Ref<com::Object>& obj) const;
    void refreshNode(QTreeWidgetItem* node);
    void removeNode(QTreeWidgetItem* node);
    void forget(QTreeWidgetItem* node);
    void Translate();

    QTreeWidget* View;
    FormTranslator xTranslator1;
    QString Caption = QStringLiteral("Process");
    com::Ref<com::Object> oAppProcesses;
    rpc::Subscription events_;
    std::map<QString, QTreeWidgetItem*> byKey_;
    std::map<QTreeWidgetItem*, com::Ref<com::Object>> tags_;
    QTreeWidgetItem* noServer_ = nullptr;
};

} // namespace VocaryStd
