#include "VocarySrv/DictionaryPublisher.h"

#include "KelbVocary/Language.h"
#include "KelbVocary/Languages.h"
#include "KelbVocary/VocaryText.h"
#include "VocarySrv/Project.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/Volumes.h"
#include "common/DictionaryWriter/DictionaryWriter.h"
#include "platform/com/Error.h"
#include "platform/fs/Path.h"
#include "platform/locale/AnsiText.h"
#include "platform/locale/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace VocarySrv {

namespace {

constexpr std::u16string_view kDecimalPlaceholder = u"[LangID]";
constexpr std::u16string_view kHexPlaceholder = u"[HexLangID]";

// Replaces every occurrence of placeholder in path; false when there was none.
bool replaceAll(std::u16string& path, std::u16string_view placeholder, std::u16string_view value)
{
    size_t at = path.find(placeholder);
    if (at == std::u16string::npos)
        return false;
    for (; at != std::u16string::npos; at = path.find(placeholder, at + value.size()))
        path.replace(at, placeholder.size(), value);
    return true;
}

std::u16string decimal(int32_t n)
{
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

using Members = std::vector<com::Ref<KelbVocary::Language>>;

// A volume as the files take it, read on the calling thread before any section is made: reading a string
// table from the project database announces its strings.
struct PublishedVolume {
    std::u16string name;
    std::u16string guid;
    com::Ref<TranslationTable> table;
};

// Where one file's language stands among the members of a string's text set. The texts of a table follow
// one language set, so the language usually stands at the same position in each of them: that position is
// tried first, and a search of the set by LangID serves the rest.
class MemberFinder {
public:
    explicit MemberFinder(int32_t langID) : langID_(langID) {}

    // Null when the set lacks the language.
    const KelbVocary::Language* find(const Members& members)
    {
        if (position_ < members.size() && isWanted(*members[position_]))
            return members[position_].get();
        for (size_t i = 0; i < members.size(); ++i) {
            if (isWanted(*members[i])) {
                position_ = i;
                return members[i].get();
            }
        }
        return nullptr;
    }

private:
    bool isWanted(const KelbVocary::Language& member) const
    {
        return member.hasStub() && member.GetStub()->LangID == langID_;
    }

    int32_t langID_;
    size_t position_ = 0;
};

// An entry's text lies at the end of a chain of objects (the string, its text, the text's language set,
// the set's members, their texts), each allocated on its own, so a walk that follows one string's chain to
// its end before it starts the next waits for memory at every link. The strings are therefore taken a
// block at a time and the block is walked link by link: the loads of one link are independent of each
// other, so their waits overlap, and each step asks early for what the next one will read.
//
// The walk of a block goes in steps, one link of one string each, so that it can be spread over the
// writing of the block before it: the memory waits of the one then overlap the work of the other, and a
// link is read long after it was asked for.
class StringBlock {
public:
    static constexpr size_t kSize = 64;
    // The links of one string's chain, walked one after the other over the whole block.
    static constexpr size_t kLinks = 6;

    explicit StringBlock(size_t languages) : members_(kSize * languages), languages_(languages) {}

    // Starts the walk of strings [first, first + count), count at most kSize; nothing is read yet.
    void start(const std::vector<com::Ref<TranslateString>>& strings, size_t first, size_t count)
    {
        strings_ = strings.data() + first;
        count_ = count;
        link_ = 0;
        at_ = 0;
    }

    // Takes up to steps more steps of the walk.
    void walk(size_t steps, std::vector<MemberFinder>& finders)
    {
        for (; steps > 0 && link_ < kLinks; --steps) {
            step(at_, finders);
            if (++at_ == count_) {
                at_ = 0;
                ++link_;
            }
        }
    }

    // Ends the walk: each file's member is then known for every string of the block (null when the
    // string's text lacks that language), and the entries' keys and texts are on their way to the cache.
    void finish(std::vector<MemberFinder>& finders) { walk(kLinks * kSize, finders); }

    size_t count() const { return count_; }
    const TranslateString& string(size_t i) const { return *strings_[i]; }
    const KelbVocary::Language* member(size_t i, size_t file) const { return members_[i * languages_ + file]; }

private:
    void step(size_t i, std::vector<MemberFinder>& finders)
    {
        switch (link_) {
        case 0: {
            const TranslateString& string = *strings_[i];
            fetchLines(&string.nativeString(), &string.textLink());
            break;
        }
        case 1: {
            const TranslateString& string = *strings_[i];
            texts_[i] = &string.text();
            fetchField(texts_[i]->languagesLink());
            const std::u16string& key = string.nativeString();
            fetchLines(key.data(), key.data() + key.size());
            break;
        }
        case 2:
            sets_[i] = &texts_[i]->languages();
            fetchField(sets_[i]->inOrder());
            break;
        case 3: {
            const Members& members = sets_[i]->inOrder();
            if (!members.empty())
                fetchLines(members.data(), members.data() + members.size() - 1);
            break;
        }
        case 4:
            // The member's language and the start of its data: the kind of value and a text's place and
            // length.
            for (const com::Ref<KelbVocary::Language>& member : sets_[i]->inOrder())
                fetchLines(&member->GetStub(), reinterpret_cast<const char*>(&member->GetData()) + 31);
            break;
        default: {
            const Members& members = sets_[i]->inOrder();
            for (size_t f = 0; f < languages_; ++f) {
                const KelbVocary::Language* member = finders[f].find(members);
                members_[i * languages_ + f] = member;
                if (member && member->GetData().isString()) {
                    const std::u16string& value = member->GetData().str();
                    fetchLines(value.data(), value.data() + value.size());
                }
            }
            break;
        }
        }
    }

    // Every line from first to last, both included.
    template <class T, class U>
    static void fetchLines(const T* first, const U* last)
    {
        const uintptr_t end = reinterpret_cast<uintptr_t>(last) | 63;
        for (uintptr_t at = reinterpret_cast<uintptr_t>(first); at <= end; at += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(at));
    }

    // The lines that hold one member of an object.
    template <class T>
    static void fetchField(const T& field)
    {
        fetchLines(&field, reinterpret_cast<const char*>(&field) + sizeof(T) - 1);
    }

    const com::Ref<TranslateString>* strings_ = nullptr;
    const KelbVocary::VocaryText* texts_[kSize];
    const KelbVocary::Languages* sets_[kSize];
    std::vector<const KelbVocary::Language*> members_;
    size_t languages_;
    size_t count_ = 0;
    size_t link_ = 0;  // the link being walked
    size_t at_ = 0;    // the next string whose link is walked
};

// The key is the native string, or its bytes from encodeKey when the writers encode keys alone.
template <class Key>
void addEntry(dictfile::DictionaryWriter& writer, const Key& key, const KelbVocary::Language* member)
{
    const auto add = [&writer, &key](std::u16string_view value) {
        if constexpr (std::is_same_v<Key, std::string_view>)
            writer.addEncodedEntry(key, value);
        else
            writer.addEntry(key, value);
    };
    if (!member) {
        add({});
        return;
    }
    const com::Variant& data = member->GetData().deref();
    if (data.isString()) {
        add(data.str());
        return;
    }
    add(KelbVocary::VocaryText::TextOfMember(*member));
}

// An entry that no form of the file can hold refuses the whole publish, naming the volume, the string, the
// language and why: a file that held it otherwise would give its readers other entries than those published.
[[noreturn]] void refuseEntry(const PublishedVolume& volume, const std::u16string& key, int32_t langID,
                              const dictfile::UnwritableEntry& unwritable)
{
    com::raise(com::err::InvalidArgument,
               u"The string \"" + key + u"\" of the volume \"" + volume.name +
                   u"\" cannot be written to a dictionary file (language " + decimal(langID) +
                   u"): " + com::fromUtf8(unwritable.what()) + u".",
               u"Package.Publish");
}

// The bytes of one section as the writer hands them over, piece by piece: pieces are kept as they come,
// never joined, and go to the file together.
using Section = std::vector<std::string>;

// The sections of one volume (its banner and its entries) in each language, in one walk over its strings.
// Reads the project's objects and changes none of them.
std::vector<Section> volumeSections(const PublishedVolume& volume, const std::vector<int32_t>& langIDs,
                                    uint32_t codePage)
{
    std::vector<Section> sections(langIDs.size());
    std::vector<std::unique_ptr<dictfile::DictionaryWriter>> writers;
    std::vector<MemberFinder> finders;
    for (size_t f = 0; f < langIDs.size(); ++f) {
        Section& section = sections[f];
        writers.push_back(std::make_unique<dictfile::DictionaryWriter>(
            [&section](std::string_view bytes) { section.emplace_back(bytes); }, codePage));
        writers.back()->beginVolume(volume.name, volume.guid);
        finders.emplace_back(langIDs[f]);
    }
    const std::vector<com::Ref<TranslateString>>& strings = volume.table->inOrder();
    // The files share one code page, so a key that converts alone is converted once for all of them.
    const bool keysAlone = !writers.empty() && writers.front()->encodesKeysAlone();
    std::string keyRoom;
    // The block being written and the next one, walked while the first is written.
    StringBlock blocks[2] = {StringBlock(langIDs.size()), StringBlock(langIDs.size())};
    size_t current = 0;
    if (!strings.empty()) {
        blocks[current].start(strings, 0, std::min(StringBlock::kSize, strings.size()));
        blocks[current].finish(finders);
    }
    for (size_t first = 0; first < strings.size(); first += StringBlock::kSize) {
        const StringBlock& block = blocks[current];
        StringBlock& next = blocks[1 - current];
        const size_t nextFirst = first + StringBlock::kSize;
        const bool more = nextFirst < strings.size();
        if (more)
            next.start(strings, nextFirst, std::min(StringBlock::kSize, strings.size() - nextFirst));
        for (size_t i = 0; i < block.count(); ++i) {
            if (more)
                next.walk(StringBlock::kLinks, finders);
            const std::u16string& key = block.string(i).nativeString();
            size_t f = 0;
            try {
                if (keysAlone) {
                    const std::string_view keyBytes = writers.front()->encodeKey(key, keyRoom);
                    for (; f < langIDs.size(); ++f)
                        addEntry(*writers[f], keyBytes, block.member(i, f));
                } else {
                    for (; f < langIDs.size(); ++f)
                        addEntry(*writers[f], key, block.member(i, f));
                }
            } catch (const dictfile::UnwritableEntry& unwritable) {
                refuseEntry(volume, key, langIDs[f], unwritable);
            }
        }
        if (more)
            next.finish(finders);
        current = 1 - current;
    }
    for (const auto& writer : writers)
        writer->finish();
    return sections;
}

// The processors a thread may run on and, among them, those the threads of one publish were last seen on.
// The system queues a new thread on the processor of the thread that starts it and moves it elsewhere only
// later (on this machine often after a millisecond or more): a starter that goes on working right away
// keeps its new helper waiting. So a helper is started on one of the processors that no thread of the
// publish is known to use, where there is one, and then widens its own set back to the starter's.
class Processors {
public:
    Processors()
    {
        CPU_ZERO(&allowed_);
        CPU_ZERO(&used_);
        known_ = ::pthread_getaffinity_np(::pthread_self(), sizeof allowed_, &allowed_) == 0;
        noteCurrent();
    }

    // Notes the processor the calling thread runs on now.
    void noteCurrent()
    {
        const int cpu = ::sched_getcpu();
        if (known_ && cpu >= 0 && cpu < CPU_SETSIZE)
            CPU_SET(cpu, &used_);
    }

    // The processors allowed and not noted, into free; false when the allowed ones are unknown or every one
    // of them is noted.
    bool unused(cpu_set_t& free) const
    {
        if (!known_)
            return false;
        CPU_ZERO(&free);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed_) && !CPU_ISSET(cpu, &used_))
                CPU_SET(cpu, &free);
        }
        return CPU_COUNT(&free) > 0;
    }

    // Gives the calling thread the processors of the starter again (a helper started on fewer of them).
    void widen() const
    {
        if (known_)
            ::pthread_setaffinity_np(::pthread_self(), sizeof allowed_, &allowed_);
    }

private:
    cpu_set_t allowed_;
    cpu_set_t used_;
    bool known_ = false;
};

// A thread that runs run(arg), started on the processors of startOn (when given), joined when it goes.
class HelperThread {
public:
    // Throws std::system_error when no thread can be had; a placement the system refuses is dropped.
    HelperThread(void* (*run)(void*), void* arg, const cpu_set_t* startOn)
    {
        int error = startOn ? start(run, arg, startOn) : EINVAL;
        if (error != 0)
            error = start(run, arg, nullptr);
        if (error != 0)
            throw std::system_error(error, std::generic_category(), "pthread_create");
    }
    ~HelperThread() { ::pthread_join(thread_, nullptr); }
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

private:
    int start(void* (*run)(void*), void* arg, const cpu_set_t* startOn)
    {
        if (!startOn)
            return ::pthread_create(&thread_, nullptr, run, arg);
        pthread_attr_t attributes;
        int error = ::pthread_attr_init(&attributes);
        if (error != 0)
            return error;
        error = ::pthread_attr_setaffinity_np(&attributes, sizeof *startOn, startOn);
        if (error == 0)
            error = ::pthread_create(&thread_, &attributes, run, arg);
        ::pthread_attr_destroy(&attributes);
        return error;
    }

    pthread_t thread_;
};

// Makes the sections of the volumes on a few threads and writes them in volume order. A walk over many
// strings mostly waits for memory, so walks side by side finish sooner; the sections made ahead of the ones
// written are bounded, so that a large project is never held whole in memory. Whichever thread finds the
// next volume's section of a file made writes it, and those made after it, to that file, one thread at a
// time for each file, so that the writing is shared as well, the files are written side by side and each
// gets its sections in order. The caller's thread makes and writes sections too while it waits, and alone
// when no thread can be had.
//
// The same threads then let go of the files that the commits replace (see letGo), so that no thread is
// started for that, and the caller's thread lets go of those left when the maker goes; all are joined, and
// every file handed to them let go, before the maker goes.
class SectionMaker {
public:
    // Takes the section of one volume for the file of one language (its place among the language ids); last
    // tells that no section of the file follows. Called for one file at a time, with its sections in order.
    using Writer = std::function<void(size_t file, Section section, bool last)>;

    SectionMaker(const std::vector<PublishedVolume>& volumes, std::vector<int32_t> langIDs, uint32_t codePage,
                 Writer writer)
        : volumes_(volumes), langIDs_(std::move(langIDs)), codePage_(codePage), writer_(std::move(writer)),
          slots_(volumes.size()), files_(langIDs_.size())
    {
        const size_t helpers = std::min<size_t>({kMostHelpers, std::thread::hardware_concurrency() / 2,
                                                 volumes.size() > 0 ? volumes.size() - 1 : 0});
        ahead_ = 2 * (helpers + 1);
        // Room for a hold on each file replaced, taken now, so that handing one over never fails, and for
        // the helpers, so that starting one never moves the others.
        held_.reserve(langIDs_.size());
        helpers_.reserve(helpers);
        wanted_ = helpers;
        std::lock_guard lock(mutex_);
        startHelper();
    }

    ~SectionMaker()
    {
        std::vector<std::unique_ptr<HelperThread>> helpers;
        {
            std::unique_lock lock(mutex_);
            stopping_ = true;
            changed_.notify_all();
            // The holds still waiting are let go here too, beside the helpers: each waits on the disk.
            closeHeld(lock);
            helpers = std::move(helpers_);
        }
    }

    SectionMaker(const SectionMaker&) = delete;
    SectionMaker& operator=(const SectionMaker&) = delete;

    // Returns once the sections of every volume are written. The first error in making or writing them in
    // volume order (out of memory) reaches the caller here, once every file is written up to it; no section
    // after it is written.
    void writeAll()
    {
        std::unique_lock lock(mutex_);
        while (writing_ > 0 || written_ < end()) {
            if (canWrite()) {
                writeReady(lock);
            } else if (canClaim()) {
                makeNext(lock);
            } else {
                changed_.wait(lock);
            }
        }
        if (failure_)
            std::rethrow_exception(failure_);
    }

    // Closes fd, a hold on a file that a commit has just replaced, on a helper where there is one, in the
    // order handed over: the system frees the old file when its last hold goes, and that waits on the disk,
    // so the frees overlap the commits that follow and each other. At once when there is no helper, or more
    // holds than languages (which the publisher never hands over). A hold of nothing (-1) is ignored.
    void letGo(int fd) noexcept
    {
        if (fd < 0)
            return;
        {
            std::lock_guard lock(mutex_);
            if (!helpers_.empty() && held_.size() < held_.capacity()) {
                held_.push_back(fd);
                fd = -1;
            }
        }
        if (fd >= 0)
            ::close(fd);
        else
            changed_.notify_one();
    }

private:
    static constexpr size_t kMostHelpers = 3;

    struct Slot {
        bool made = false;
        std::vector<Section> sections;  // one for each file, taken by its writer
        size_t unwritten = 0;           // the files that have not yet taken theirs
        std::exception_ptr failure;
    };

    // How far one file is written.
    struct FileProgress {
        size_t written = 0;    // the volumes written to it
        bool writing = false;  // a thread is writing to it
    };

    bool canClaim() const
    {
        return !failure_ && !stopping_ && next_ < slots_.size() && next_ < written_ + ahead_;
    }
    // The volumes to be written: all of them, or those before the first that failed.
    size_t end() const { return failure_ ? failedAt_ : slots_.size(); }
    bool canWrite(const FileProgress& file) const
    {
        return !file.writing && file.written < end() && slots_[file.written].made;
    }
    // The file whose next section is made and which is written least far, or none.
    FileProgress* writable()
    {
        if (stopping_)
            return nullptr;
        FileProgress* found = nullptr;
        for (FileProgress& file : files_) {
            if (canWrite(file) && (!found || file.written < found->written))
                found = &file;
        }
        return found;
    }
    bool canWrite() { return writable() != nullptr; }

    // Claims the next volume and makes its sections outside the lock; called with the lock held, and returns
    // with it held again.
    void makeNext(std::unique_lock<std::mutex>& lock)
    {
        const size_t claimed = next_++;
        lock.unlock();
        make(claimed);
        lock.lock();
    }

    void make(size_t k)
    {
        Slot slot;
        try {
            slot.sections = volumeSections(volumes_[k], langIDs_, codePage_);
        } catch (...) {
            slot.failure = std::current_exception();
        }
        slot.made = true;
        slot.unwritten = files_.size();
        {
            std::lock_guard lock(mutex_);
            slots_[k] = std::move(slot);
        }
        changed_.notify_all();
    }

    // Called where canWrite, with the lock held, which it lets go while it writes: writes the next section of
    // the file found writable and those made after it in order, stopping at the first that failed or that
    // fails, and before the first volume that failed anywhere.
    void writeReady(std::unique_lock<std::mutex>& lock)
    {
        FileProgress& file = *writable();
        const size_t f = size_t(&file - files_.data());
        file.writing = true;
        ++writing_;
        while (file.written < end() && slots_[file.written].made) {
            const size_t k = file.written;
            std::exception_ptr failure = slots_[k].failure;
            if (!failure) {
                Section section = std::move(slots_[k].sections[f]);
                lock.unlock();
                try {
                    writer_(f, std::move(section), k + 1 == slots_.size());
                } catch (...) {
                    failure = std::current_exception();
                }
                lock.lock();
            }
            if (failure) {
                fail(k, std::move(failure));
                break;
            }
            ++file.written;
            if (--slots_[k].unwritten == 0)
                slots_[k].sections = {};
            // A volume written to every file makes room for one more to be made: a thread that waits for that
            // room need not wait for this writing to end.
            while (written_ < slots_.size() && slots_[written_].made && slots_[written_].unwritten == 0) {
                ++written_;
                if (next_ + 1 == written_ + ahead_ && next_ < slots_.size())
                    changed_.notify_one();
            }
        }
        file.writing = false;
        --writing_;
        // The file may be written again, more may be made, and the caller may be waiting for the last.
        changed_.notify_all();
    }

    // Keeps the failure met at volume k where it is the first in volume order; with the lock held.
    void fail(size_t k, std::exception_ptr failure)
    {
        if (!failure_ || k < failedAt_) {
            failure_ = std::move(failure);
            failedAt_ = k;
        }
    }

    // Starts one more helper while fewer than wanted run and the maker is not stopping; with the lock held.
    // Each helper starts the next before it sets to work, so that the caller's thread pays for starting one
    // thread only and starts making sections sooner. A helper that cannot be started is not asked for again.
    void startHelper() noexcept
    {
        if (stopping_ || helpers_.size() >= wanted_)
            return;
        try {
            processors_.noteCurrent();
            cpu_set_t startOn;
            const bool placed = processors_.unused(startOn);
            helpers_.push_back(
                std::make_unique<HelperThread>(&SectionMaker::runHelper, this, placed ? &startOn : nullptr));
        } catch (...) {
            wanted_ = helpers_.size();
        }
    }

    // Closes the holds handed over and not yet taken, one at a time outside the lock; called with the lock
    // held, and returns with it held again.
    void closeHeld(std::unique_lock<std::mutex>& lock)
    {
        while (closed_ < held_.size()) {
            const int fd = held_[closed_++];
            lock.unlock();
            ::close(fd);
            lock.lock();
        }
    }

    static void* runHelper(void* maker)
    {
        static_cast<SectionMaker*>(maker)->help();
        return nullptr;
    }

    // Closes the holds handed over, writes and makes the sections it can, and returns once the maker stops
    // and no hold is left; a stopping maker makes and writes no more. A helper started on some of the
    // processors only takes all of the starter's again first.
    void help()
    {
        processors_.widen();
        std::unique_lock lock(mutex_);
        processors_.noteCurrent();
        startHelper();
        for (;;) {
            changed_.wait(lock, [this] { return stopping_ || closed_ < held_.size() || canWrite() || canClaim(); });
            if (closed_ < held_.size()) {
                closeHeld(lock);
            } else if (canWrite()) {
                writeReady(lock);
            } else if (canClaim()) {
                makeNext(lock);
            } else {
                return;
            }
        }
    }

    const std::vector<PublishedVolume>& volumes_;
    const std::vector<int32_t> langIDs_;
    const uint32_t codePage_;
    const Writer writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Slot> slots_;
    std::vector<FileProgress> files_;
    size_t next_ = 0;     // the first volume nobody has claimed
    size_t written_ = 0;  // the first volume not yet written to every file
    size_t ahead_ = 1;
    size_t writing_ = 0;           // the threads writing sections
    std::exception_ptr failure_;   // the first error in volume order met; nothing after it is written
    size_t failedAt_ = 0;          // its volume
    std::vector<int> held_;        // holds handed over by letGo, in order
    size_t closed_ = 0;            // how many of them a helper has taken to close
    bool stopping_ = false;
    size_t wanted_ = 0;  // how many helpers to start
    std::vector<std::unique_ptr<HelperThread>> helpers_;
    Processors processors_;  // with the lock held
};

// One file being written, through a replacement beside it. Sections gather until there are enough bytes
// for one large write: the system takes a file in a few large writes at a fraction of the cost of many
// small ones, also when several files grow side by side.
class LanguageFile {
public:
    // The path is the file system's text, UTF-8, whatever code page the file's texts are written in.
    explicit LanguageFile(const DictionaryTarget& target)
        : path_(fs::nativePath(com::toUtf8(target.path))), file_(path_), langID_(target.langID)
    {
    }
    LanguageFile(const LanguageFile&) = delete;
    LanguageFile& operator=(const LanguageFile&) = delete;

    bool isOpen() const { return file_.isOpen(); }
    const std::string& error() const { return file_.error(); }
    int32_t langID() const { return langID_; }
    // The path of the file it replaces, as the system takes it.
    const std::string& path() const { return path_; }

    void writeBanner(std::u16string_view projectName, std::u16string_view projectGUID, uint32_t codePage)
    {
        dictfile::DictionaryWriter writer([this](std::string_view bytes) { pending_.emplace_back(bytes); }, codePage);
        writer.beginFile(projectName, projectGUID, langID_);
        writer.finish();
    }
    // Adds a section; the last one goes to the file at once.
    void write(Section section, bool last)
    {
        for (std::string& piece : section) {
            pendingBytes_ += piece.size();
            pending_.push_back(std::move(piece));
        }
        if (last || pendingBytes_ >= kWriteBytes)
            flush();
    }
    bool commit()
    {
        flush();
        return file_.commit();
    }

private:
    static constexpr size_t kWriteBytes = 256 * 1024;

    void flush()
    {
        std::vector<std::string_view> pieces(pending_.begin(), pending_.end());
        file_.write(pieces);
        pending_.clear();
        pendingBytes_ = 0;
    }

    std::string path_;
    dictfile::FileReplacement file_;
    int32_t langID_;
    std::vector<std::string> pending_;
    size_t pendingBytes_ = 0;
};

// A hold on what stands at a path (the file a commit is about to replace), taken just before the rename
// and kept across it. The system frees a replaced file's pages and blocks when the last hold on it goes,
// and that waits on the disk: held, the rename is quick, and the old file is let go afterwards, where the
// wait can overlap other work. The hold names the entry itself (a symbolic link is not followed) and opens
// nothing for reading or writing; a hold that is not handed on is closed when it goes.
class OldFile {
public:
    explicit OldFile(const std::string& path)
    {
        do {
            fd_ = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
    }
    ~OldFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OldFile(const OldFile&) = delete;
    OldFile& operator=(const OldFile&) = delete;

    // The hold, for the caller to close; -1 when nothing stood at the path.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

} // namespace

std::optional<std::u16string> dictionaryPathOf(std::u16string_view fileTemplate, int32_t langID,
                                               std::u16string_view hexID)
{
    std::u16string path(fileTemplate);
    const bool decimalFound = replaceAll(path, kDecimalPlaceholder, decimal(langID));
    const bool hexFound = replaceAll(path, kHexPlaceholder, hexID);
    if (!decimalFound && !hexFound)
        return std::nullopt;
    return path;
}

size_t writeDictionaries(Project& project, const std::vector<DictionaryTarget>& targets, std::string* why,
                         const StepReport& report)
{
    std::vector<std::unique_ptr<LanguageFile>> files;
    for (const DictionaryTarget& target : targets) {
        auto file = std::make_unique<LanguageFile>(target);
        if (!file->isOpen()) {
            if (why)
                *why = file->error();
            break;
        }
        files.push_back(std::move(file));
    }
    if (files.empty())
        return 0;

    std::vector<PublishedVolume> volumes;
    const std::vector<com::Ref<Volume>> projectVolumes = project.get_Volumes()->snapshot();
    const size_t steps = projectVolumes.size() + files.size();
    for (const com::Ref<Volume>& volume : projectVolumes) {
        if (!reportStep(report, volumes.size(), steps, volume->get_Name()))
            return 0;
        volumes.push_back({volume->get_Name(), volume->get_GUID(), volume->get_TranslationTable()});
    }

    std::vector<int32_t> langIDs;
    for (const auto& file : files)
        langIDs.push_back(file->langID());
    const uint32_t codePage = locale::systemAnsiCodePage();
    const std::u16string projectName = project.get_Name();
    const std::u16string projectGUID = project.get_GUID();
    for (const auto& file : files)
        file->writeBanner(projectName, projectGUID, codePage);
    // Each file is written by one thread at a time, in volume order (see SectionMaker).
    SectionMaker sections(volumes, std::move(langIDs), codePage, [&files](size_t f, Section bytes, bool last) {
        files[f]->write(std::move(bytes), last);
    });
    sections.writeAll();

    // Each old file is let go as soon as its replacement has taken its place, whatever the commit did; all
    // are let go before the maker goes, which is before this returns.
    size_t written = 0;
    for (const auto& file : files) {
        if (!reportStep(report, volumes.size() + written, steps, targets[written].path))
            break;
        OldFile old(file->path());
        const bool committed = file->commit();
        sections.letGo(old.release());
        if (!committed) {
            if (why)
                *why = file->error();
            break;
        }
        ++written;
    }
    return written;
}

} // namespace VocarySrv
