// The host's answers to the studio's commands, one function per kind of spy object they arrive through.
// Queries write Status -1 and their result at once. Actions write Status -1 after their work (Refresh
// before it); when the command arrived in the middle of the host's own work, the action waits until
// that work is done (CommandGate.h) and Status is written at once, since it is accepted. A code the
// object does not know leaves the packet as it came.
#pragma once

#include "VocaryX/CommandPacket.h"

namespace VocaryX {

class Dictionary;
class Translator;

void answerProcessCommand(CommandPacket& packet);
void answerDictionaryCommand(Dictionary& dictionary, CommandPacket& packet);
void answerTranslatorCommand(Translator& translator, CommandPacket& packet);

} // namespace VocaryX
