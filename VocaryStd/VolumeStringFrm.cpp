#include "VocaryStd/VolumeStringFrm.h"

namespace VocaryStd {

VolumeStringFrm::VolumeStringFrm() : xTranslator1(this, u"VolumeStringFrm", [] {})
{
    setObjectName(QStringLiteral("VolumeStringFrm"));
    resize(520, 360);
}

void VolumeStringFrm::putref_Volume(const com::Ref<VocarySrv::Volume>& volume)
{
    Volume = volume;
    setWindowTitle(volume ? QString::fromStdU16String(volume->get_Name()) : QString());
}

} // namespace VocaryStd
