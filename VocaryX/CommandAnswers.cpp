/*
 * Routes each command packet by its code to a query or an action for the process, a dictionary or
 * a translator. Queries write their answer straight into the packet. Actions go through act, which
 * reads the process command gate and decides whether Status is written before or after the work.
 * Actions aimed at a dictionary or translator capture a weak reference, so a deferred action does
 * nothing if its object is gone when it finally runs.
 */
#include "VocaryX/CommandAnswers.h"

#include "VocaryX/Dictionary.h"
#include "VocaryX/LanguageSwitch.h"
#include "VocaryX/ProcessState.h"
#include "VocaryX/Translator.h"

#include <unistd.h>

namespace VocaryX {

namespace {

using Code = RemoteCommandCode;

// Counts arrive as size_t and are answered as 32-bit integers.
com::Variant count(size_t n) { return com::Variant(int32_t(n)); }

// Only matters when the gate is open; a deferred action is always answered before its work.
enum class StatusAt { Before, After };

// Runs an action now, or once the host's own work is done; see CommandGate.h.
void act(CommandPacket& packet, StatusAt status, std::function<void()> work)
{
    CommandGate& gate = ProcessState::instance().spy().gate();
    // Read before runOrDefer, because the work may change the gate. With one Hold in place and
    // StatusAt::After, now is false: Status -1 is written, the work is queued, and it runs when
    // that Hold's destructor releases the gate.
    const bool now = gate.open();
    if (status == StatusAt::Before || !now)
        packet.answer();
    gate.runOrDefer(std::move(work));
    if (status == StatusAt::After && now)
        packet.answer();
}

void changeUserLanguage(CommandPacket& packet)
{
    // A missing or non-numeric argument leaves the packet unanswered.
    const std::optional<int32_t> langID = packet.argument();
    // "All languages" is never asked for by command: neither while the host shows all languages nor as
    // the argument, whichever 32-bit value (0xFFFF, -1, ...) carries it in its low 16 bits.
    if (!langID || (*langID & 0xFFFF) == kAllLanguages || ProcessState::instance().userLanguage() == kAllLanguages)
        return;
    // The id is captured by value because the packet may no longer exist when deferred work runs;
    // the full 32-bit value is passed on.
    act(packet, StatusAt::After, [id = *langID] { SetUserLanguage(id); });
}

} // namespace

void answerProcessCommand(CommandPacket& packet)
{
    ProcessState& state = ProcessState::instance();
    // A code outside this list reaches default, and the packet stays as it came.
    switch (Code(packet.code())) {
    case Code::ProcessAlive:
        return packet.answer();
    case Code::ProcessID:
        return packet.answer(com::Variant(int32_t(::getpid())));
    case Code::Application:
        return packet.answer(com::Variant(state.application()));
    case Code::DictionaryCount:
        return packet.answer(count(state.dictionaries().count()));
    case Code::VolumeCount:
        return packet.answer(count(state.textStore().tableCount()));
    case Code::TranslatorCount:
        return packet.answer(count(state.translators().count()));
    case Code::CurrentLanguage:
        return packet.answer(com::Variant(int32_t(state.userLanguage())));
    case Code::LanguageCount:
        return packet.answer(count(state.textStore().languageCount()));
    case Code::ChangeUserLanguage:
        return changeUserLanguage(packet);
    case Code::Refresh:
        // Refresh is the one action answered before its work.
        return act(packet, StatusAt::Before, [] { RefreshLanguages(); });
    default:
        return;
    }
}

void answerDictionaryCommand(Dictionary& dictionary, CommandPacket& packet)
{
    switch (Code(packet.code())) {
    case Code::DictionaryAlive:
        return packet.answer();
    case Code::DictionaryProjectGUID:
        return packet.answer(com::Variant(dictionary.get_ProjectGUID()));
    case Code::DictionaryName:
        return packet.answer(com::Variant(dictionary.get_Description()));
    case Code::DictionaryVolumeCount:
        return packet.answer(count(dictionary.index().tableCount()));
    case Code::DictionaryLanguageCount:
        return packet.answer(count(dictionary.index().languageCount()));
    case Code::DictionaryFile:
        return packet.answer(com::Variant(dictionary.get_DictionaryFile()));
    case Code::DictionaryFileCount:
        return packet.answer(count(dictionary.fileList().size()));
    case Code::Reload:
        // A deferred reload may run after the host released the dictionary; lock then gives null
        // and nothing happens.
        return act(packet, StatusAt::After, [weak = com::WeakRef<Dictionary>(&dictionary)] {
            if (com::Ref<Dictionary> d = weak.lock())
                d->Load();
        });
    default:
        return;
    }
}

void answerTranslatorCommand(Translator& translator, CommandPacket& packet)
{
    switch (Code(packet.code())) {
    case Code::TranslatorAlive:
        return packet.answer();
    case Code::TranslatorVolumeGUID:
        return packet.answer(com::Variant(translator.get_VolumeGUID()));
    case Code::TranslatorName:
        return packet.answer(com::Variant(translator.get_Description()));
    case Code::FireTranslate:
        // Same weak capture as Reload: a translator gone by the time the action runs is skipped.
        return act(packet, StatusAt::After, [weak = com::WeakRef<Translator>(&translator)] {
            if (com::Ref<Translator> t = weak.lock())
                t->FireTranslate();
        });
    default:
        return;
    }
}

} // namespace VocaryX
