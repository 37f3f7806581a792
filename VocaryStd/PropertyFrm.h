// The property pane of the studio, docked in the main window's band "Property": one PropertyList that shows
// the collection last given to the pane. The spy pane and the message pane empty it by giving it a new
// collection and then fill that collection entry by entry.
#pragma once

#include "VocaryStd/PaneFrm.h"
#include "VocaryStd/PropValues.h"

namespace VocaryStd {

class PropertyList;

class PropertyFrm : public PaneFrm {
    Q_OBJECT
public:
    PropertyFrm();

    com::Ref<PropValues> get_PropValues() const { return PropValues_; }
    // Stores the collection; once the pane has loaded, the list binds it at once.
    void putref_PropValues(const com::Ref<PropValues>& values);

    PropertyList* list() const { return List; }

    void ResizeHandling() override;

private:
    void Form_Load();

    PropertyList* List;
    com::Ref<PropValues> PropValues_;
    bool loaded_ = false;
};

} // namespace VocaryStd
