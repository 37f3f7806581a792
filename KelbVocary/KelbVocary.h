// Everything a client of the text objects uses: languages and language sets, owners and texts, the
// per-thread state and the XML names.
#pragma once

#include "KelbVocary/DomElement.h"
#include "KelbVocary/Errors.h"
#include "KelbVocary/KelbVocaryHelper.h"
#include "KelbVocary/KelbXML.h"
#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryNamespace.h"
#include "KelbVocary/VocaryOwner.h"
#include "KelbVocary/VocaryText.h"
