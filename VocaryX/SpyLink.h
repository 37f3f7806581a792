// The process's link to the spy server: the one seam through which the component reports to it.
//
// Until a connection exists there are no spy objects, so nothing is posted, mirrored or answered; a host
// works the same with or without the server. A failed call to a spy object is ignored: the host's own
// operation always completes.
#pragma once

#include "interfaces/VocaryX.h"
#include "platform/com/Dispatch.h"

#include <functional>
#include <string>

namespace VocaryX {

class SpyLink {
public:
    // Makes the process's AppProcess when none exists yet; gives up quietly when it cannot be had, so the
    // next construction of a component object tries again.
    using Connector = std::function<com::Ref<com::Object>()>;

    void EnsureSpyConnection();
    bool connected() const { return bool(process_); }
    const com::Ref<com::Object>& process() const { return process_; }

    // The spy objects of a new Dictionary or Translator; none without a connection or on failure.
    com::Ref<com::Object> createAppDictionary();
    com::Ref<com::Object> createAppTranslator();

    // The way to the spy server; none (the default) leaves the process unconnected.
    void setConnector(Connector connector) { connector_ = std::move(connector); }
    // Lets the spy object go (the library unloads): it is told it is no longer active.
    void disconnect();

    // Posts a message to a spy object while the sender's debug switch is on and the object exists. The
    // data is made only then, so that lookups pay nothing while no one listens.
    template <class MakeData>
    static void post(const com::Ref<com::Object>& target, bool debug, SpyCode code, MakeData&& makeData)
    {
        if (debug && target)
            send(target, code, makeData());
    }
    static void post(const com::Ref<com::Object>& target, bool debug, SpyCode code)
    {
        post(target, debug, code, [] { return com::Variant(); });
    }

    // Sets a property of a spy object when it exists.
    static void mirror(const com::Ref<com::Object>& target, std::u16string_view property, com::Variant value);

    // The data of a lookup message: key, volume, language, success (1 or 0) and the text.
    static com::Variant lookupRecord(const std::u16string& key, const std::u16string& volume, int32_t langID,
                                     bool success, const std::u16string& text);

private:
    static void send(const com::Ref<com::Object>& target, SpyCode code, com::Variant data);
    com::Ref<com::Object> create(std::u16string_view method);

    Connector connector_;
    com::Ref<com::Object> process_;
};

} // namespace VocaryX
