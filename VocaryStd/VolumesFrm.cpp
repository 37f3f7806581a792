#include "VocaryStd/VolumesFrm.h"

namespace VocaryStd {

VolumesFrm::VolumesFrm() : PaneFrm(QStringLiteral("VolumesFrm"))
{
    finishLoad();
}

} // namespace VocaryStd
