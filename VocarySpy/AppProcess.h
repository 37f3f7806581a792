// The record of one host process: what the host reports about itself, its dictionaries and translators,
// and the still-active test against the process itself.
#pragma once

#include "VocarySpy/AppDictionary.h"
#include "VocarySpy/AppTranslator.h"
#include "VocarySpy/KeyedList.h"
#include "VocarySpy/ProcessHandle.h"
#include "VocarySpy/SpyObject.h"

namespace VocarySpy {

class AppProcess : public SpyObject {
public:
    // Makes a process owned by the calling connection and registers it in the current registry, which is
    // made first when there is none.
    static com::Ref<AppProcess> create();

    com::Ref<AppDictionary> get_AppDictionary(int32_t Idx) const { return dictionaries_.at(Idx); }
    com::Ref<AppTranslator> get_AppTranslator(int32_t Idx) const { return translators_.at(Idx); }
    bool RemoveDictionary(com::Variant vI);
    bool RemoveTranslator(com::Variant vI);
    int32_t get_DictionaryCount() const { return int32_t(dictionaries_.size()); }
    int32_t get_TranslatorCount() const { return int32_t(translators_.size()); }

    std::u16string get_Application() const { return application_; }
    void put_Application(std::u16string v);
    int32_t get_ProcessID() const { return processID_; }
    // Stores the id and opens a handle on that process (none when it cannot be opened).
    void put_ProcessID(int32_t id);
    int32_t get_UserLanguage() const { return userLanguage_; }
    void put_UserLanguage(int32_t v);
    void put_Active(bool v);
    // Becomes inactive as put_Active(false) makes it, but leaves the registry to the caller, which releases
    // it if idle once it has ended all the processes it ends.
    void end();

    void Changed(std::u16string Method) { Notify(Method); }
    // The still-active test: an active process whose host has ended becomes inactive.
    void Spy();
    com::Ref<AppTranslator> CreateAppTranslator();
    com::Ref<AppDictionary> CreateAppDictionary();
    void Delete();
    void ClearInactiveObjects();

    bool attached() const override { return true; }
    KeyedList<AppDictionary>& dictionaries() { return dictionaries_; }
    KeyedList<AppTranslator>& translators() { return translators_; }
    const com::MemberTable* members() const override;

private:
    template <class T>
    com::Ref<T> createChild(KeyedList<T>& list);
    template <class T>
    bool removeChild(KeyedList<T>& list, const com::Variant& vI);

    std::u16string application_;
    int32_t processID_ = 0;
    int32_t userLanguage_ = 0;
    ProcessHandle handle_;
    KeyedList<AppDictionary> dictionaries_;
    KeyedList<AppTranslator> translators_;
};

} // namespace VocarySpy
