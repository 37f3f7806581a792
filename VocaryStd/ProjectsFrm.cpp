#include "VocaryStd/ProjectsFrm.h"

namespace VocaryStd {

ProjectsFrm::ProjectsFrm() : PaneFrm(QStringLiteral("ProjectsFrm"))
{
    finishLoad();
}

} // namespace VocaryStd
