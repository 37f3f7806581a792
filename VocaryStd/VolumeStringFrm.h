// The string window of one volume: an MDI child of the main window.
#pragma once

#include "VocaryStd/FormTranslator.h"
#include "VocarySrv/Volume.h"

#include <QWidget>

namespace VocaryStd {

class VolumeStringFrm : public QWidget {
    Q_OBJECT
public:
    VolumeStringFrm();

    com::Ref<VocarySrv::Volume> get_Volume() const { return Volume; }
    void putref_Volume(const com::Ref<VocarySrv::Volume>& volume);

private:
    com::Ref<VocarySrv::Volume> Volume;
    FormTranslator xTranslator1;
};

} // namespace VocaryStd
