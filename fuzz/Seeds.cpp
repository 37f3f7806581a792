// Writes the first inputs of every fuzz target with the system's own writers, so that fuzzing starts from
// files and streams as the system makes them:  fuzz-seeds FOLDER  makes FOLDER/<target>/<name>.
#include "fuzz/RpcPeer.h"
#include "fuzz/Scratch.h"

#include "KelbVocary/Languages.h"
#include "KelbVocary/ThreadState.h"
#include "KelbVocary/VocaryOwner.h"
#include "KelbVocary/VocaryText.h"
#include "VocaryX/xDictionary.h"
#include "VocaryX/xLanguages.h"
#include "VocaryX/xTranslator.h"
#include "VocarySrv/BackupFile.h"
#include "VocarySrv/FolderProfile.h"
#include "VocarySrv/Package.h"
#include "VocarySrv/Packages.h"
#include "VocarySrv/SetFolder.h"
#include "VocarySrv/SetItem.h"
#include "VocarySrv/TranslateString.h"
#include "VocarySrv/TranslationTable.h"
#include "VocarySrv/VocaryBackupInfo.h"
#include "VocarySrv/Volume.h"
#include "VocarySrv/Volumes.h"
#include "common/DictionaryWriter/DictionaryWriter.h"
#include "interfaces/VocarySpy.h"
#include "platform/com/Registry.h"
#include "platform/locale/CodePage.h"
#include "platform/rpc/Protocol.h"
#include "platform/xml/Document.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

// The output root, set by main before any seed is written; each target gets a folder of its own
// name beneath it.
std::filesystem::path out;

// Makes out/target/name, creating the target folder if needed and replacing any file already
// there; the bytes are written as given, in binary mode.
void seed(const char* target, const std::string& name, std::string_view bytes)
{
    std::filesystem::create_directories(out / target);
    std::ofstream file(out / target / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

com::Ref<KelbVocary::Language> language(int32_t langID)
{
    return KelbVocary::SystemLanguages()->ItemByID(langID);
}

// A new owner whose language set gets the given ids in order; ownerOf({9, 7}) adds language 9,
// then language 7.
com::Ref<KelbVocary::VocaryOwner> ownerOf(std::initializer_list<int32_t> langIDs)
{
    com::Ref<KelbVocary::VocaryOwner> owner = com::make<KelbVocary::VocaryOwner>();
    for (int32_t langID : langIDs)
        owner->get_Languages()->Add(language(langID));
    return owner;
}

// Loads `root` as a whole document without checking the load, lets `fill` write into its root
// element, and gives the document's text as UTF-8. So `root` must be well-formed, as each caller's
// single empty element is.
std::string rootXml(const char16_t* root, const std::function<void(const xml::Element&)>& fill)
{
    xml::Document document;
    document.loadXML(root);
    fill(document.get_documentElement());
    return com::toUtf8(document.get_xml());
}

void dictionaries()
{
    // One project with two sections; the first holds an empty translation and one with CR LF
    // inside it. The same content is written as two seeds, once in UTF-8 and once in code page
    // 1252.
    dictfile::Content content{u"Demo", u"{4473FF5F-8212-4E95-9800-81B784D7356F}", 1031,
                              {{u"Forms", u"{71D91F9A-ED36-4691-8FE2-A6DE97005F33}",
                                {{u"Open", u"\u00d6ffnen"}, {u"Close", u""}, {u"Two lines", u"Zwei\r\nZeilen"}}},
                               {u"Menus", u"{11111111-2222-4333-8444-555555555555}", {{u"&File", u"&Datei"}}}}};
    seed("dictionary_file", "utf8", dictfile::dictionaryBytes(content, locale::kUtf8CodePage));
    seed("dictionary_file", "cp1252", dictfile::dictionaryBytes(content, 1252));
    seed("dictionary_file", "template", "C:\\Program Files\\Demo\\App[HexLangID].lng\n0x0409");
}

void controls()
{
    // Each seed is one leading byte followed by the bytes that control's Save put in the stream: 0
    // for the dictionary, 1 for the translator and 2 for the languages control below.
    auto saved = [](uint8_t which, const com::Control& control) {
        com::ByteStream stream;
        control.Save(stream);
        std::string bytes(1, char(which));
        bytes.append(stream.bytes().begin(), stream.bytes().end());
        return bytes;
    };
    com::Ref<VocaryX::xDictionary> dictionary = com::make<VocaryX::xDictionary>();
    dictionary->put_ProjectGUID(u"{4473ff5f-8212-4e95-9800-81b784d7356f}");
    dictionary->put_Description(u"Demo \u4e2d");
    seed("control_stream", "dictionary", saved(0, *dictionary));
    com::Ref<VocaryX::xTranslator> translator = com::make<VocaryX::xTranslator>();
    translator->put_VolumeGUID(u"{71D91F9A-ED36-4691-8FE2-A6DE97005F33}");
    translator->put_Description(u"MainForm");
    seed("control_stream", "translator", saved(1, *translator));
    com::Ref<VocaryX::xLanguages> languages = com::make<VocaryX::xLanguages>();
    languages->put_Application(u"Demo");
    languages->put_SysCmdID(0x1234);
    seed("control_stream", "languages", saved(2, *languages));
}

void textObjects()
{
    // Three languages saved through the set's own Save to a scratch file; the seed is written only
    // when Save reports success.
    com::Ref<KelbVocary::Languages> set = com::make<KelbVocary::Languages>();
    for (int32_t langID : {9, 7, 0x0804})
        set->Add(language(langID));
    const std::string file = fuzz::scratchFile("VC1033.lng");
    if (set->Save(com::fromUtf8(file)))
        seed("languages_xml", "languages_file", fileBytes(file));

    // Owner and text both write into one <VocaryText/> root, so the fragments seed holds the
    // owner's languages 9 and 7 next to the text. The language-7 text carries CR LF and the XML
    // specials <, & and >.
    com::Ref<KelbVocary::VocaryOwner> owner = ownerOf({9, 7});
    com::Ref<KelbVocary::VocaryText> text = com::make<KelbVocary::VocaryText>();
    text->putref_VocaryOwner(owner);
    text->put_Text(com::Variant(int32_t(9)), u"Open");
    text->put_Text(com::Variant(int32_t(7)), u"\u00d6ffnen\r\n<&>");
    seed("languages_xml", "fragments", rootXml(u"<VocaryText/>", [&](const xml::Element& root) {
             owner->TransformNode(root);
             text->TransformNode(root);
         }));
}

com::Ref<VocarySrv::TranslationTable> stringTable()
{
    com::Ref<VocarySrv::TranslationTable> table = com::make<VocarySrv::TranslationTable>();
    table->SetOwner(ownerOf({9, 7}));
    // For each native string, the language-7 text is set through the string's own VocaryText after
    // Add, as "de: " plus the native string, e.g. "de: Open".
    for (const char16_t* native : {u"Open", u"Close", u"Two\r\nlines"}) {
        com::Ref<VocarySrv::TranslateString> s = com::make<VocarySrv::TranslateString>();
        s->put_NativeString(native);
        table->Add(s);
        s->get_VocaryText()->put_Text(com::Variant(int32_t(7)), std::u16string(u"de: ") + native);
    }
    return table;
}

void serviceDocuments()
{
    // Written once and used twice: as the translation_table_xml seed, and below as the strings
    // read into the volume that goes into the backup.
    const std::string tableXml =
        rootXml(u"<TranslationTable/>", [](const xml::Element& root) { stringTable()->TransformNode(root); });
    seed("translation_table_xml", "table", tableXml);

    com::Ref<VocarySrv::Packages> packages = com::make<VocarySrv::Packages>();
    com::Ref<VocarySrv::Package> package = com::make<VocarySrv::Package>();
    package->put_GUID(u"{0D9B8E1A-4C0E-4A63-9F6C-3D3A4E8A1B21}");
    package->put_Name(u"Release");
    package->put_File(u"Out\\App[LangID].lng");
    packages->Add(package);
    seed("packages_xml", "packages",
         rootXml(u"<Packages/>", [&](const xml::Element& root) { packages->TransformNode(root); }));

    // A two-level tree: root "Volumes" holds "Forms & menus", which holds items {A} and {B}. It is
    // saved to a scratch file and seeded only if save succeeds.
    com::Ref<VocarySrv::SetFolder> root = com::make<VocarySrv::SetFolder>();
    root->put_Name(u"Volumes");
    com::Ref<VocarySrv::SetFolder> sub = com::make<VocarySrv::SetFolder>();
    sub->put_Name(u"Forms & menus");
    root->Add(sub);
    for (const char16_t* id : {u"{A}", u"{B}"}) {
        com::Ref<VocarySrv::SetItem> item = com::make<VocarySrv::SetItem>();
        item->put_UniqueID(id);
        sub->Add(item);
    }
    const std::string profile = fuzz::scratchFile("Volumes.cfg");
    if (VocarySrv::FolderProfile::save(*root, com::fromUtf8(profile)))
        seed("folder_profile", "profile", fileBytes(profile));

    // One volume with language 7, filled by reading tableXml back through TransformFromNode, then
    // written as a backup; the seed is made only when BackupFile::write succeeds.
    com::Ref<VocarySrv::Volumes> selected = com::make<VocarySrv::Volumes>();
    com::Ref<VocarySrv::Volume> volume = com::make<VocarySrv::Volume>();
    volume->put_GUID(u"{11111111-2222-4333-8444-555555555555}");
    volume->put_Name(u"Forms");
    volume->get_VocaryOwner()->get_Languages()->Add(language(7));
    xml::Document strings;
    strings.loadXML(com::fromUtf8(tableXml));
    volume->TransformFromNode(strings.get_documentElement());
    selected->Insert(volume);
    const std::string backup = fuzz::scratchFile("backup.vbk");
    if (VocarySrv::BackupFile::write(selected, com::fromUtf8(backup), {u"Weekly", u"All <volumes>", 45356.5}))
        seed("backup_file", "backup", fileBytes(backup));
}

// Five whole frames, one after another, as the rpc_frames target reads them: a Create request
// (call 1), an Invoke on object 1 (call 2) with six arguments of different kinds, an Ok reply to
// call 2, a Failed reply to call 3 and a Release notice.
void rpcFrames()
{
    com::Ref<fuzz::UnreachablePeer> peer = com::make<fuzz::UnreachablePeer>();
    std::string frames;
    {
        rpc::Writer w;
        w.u8(rpc::proto::Request);
        w.u64(1);
        w.u8(rpc::proto::Create);
        w.string(u"{4A7E1B3C-1D2E-4F50-8A6B-7C8D9E0F1A2B}");
        frames += w.finish();
    }
    {
        rpc::Writer w;
        w.u8(rpc::proto::Request);
        w.u64(2);
        w.u8(rpc::proto::Invoke);
        // The Invoke body is in the order readMessage in RpcFrames.cpp reads it: object id, member
        // id, a kind byte, then the arguments.
        w.u64(1);
        w.i32(0);
        w.u8(1);
        // byRef is passed by pointer, so it must live until writeArgs has written it.
        com::Variant byRef(int32_t(5));
        com::Args args{com::Variant(u"text \u4e2d"), com::Variant(3.5), com::Variant::date(45356.5),
                       com::Variant(com::Array{com::Variant(true), com::Variant::null()}),
                       com::Variant(com::make<KelbVocary::Languages>()), com::Variant::byRef(&byRef)};
        peer->writeArgs(w, args);
        frames += w.finish();
    }
    {
        rpc::Writer w;
        w.u8(rpc::proto::Reply);
        w.u64(2);
        w.u8(rpc::proto::Ok);
        peer->writeVariant(w, com::Variant(int16_t(-2)));
        // After the return value comes the count of further entries (1), then for each entry a
        // byte (5 here) and a variant; this is the order the Ok branch of readMessage reads.
        w.u8(1);
        w.u8(5);
        peer->writeVariant(w, com::Variant(uint8_t(7)));
        frames += w.finish();
    }
    {
        rpc::Writer w;
        w.u8(rpc::proto::Reply);
        w.u64(3);
        w.u8(rpc::proto::Failed);
        w.i32(13);
        w.string(u"Type mismatch");
        w.string(u"VocarySpy");
        frames += w.finish();
    }
    {
        rpc::Writer w;
        w.u8(rpc::proto::Notice);
        w.u8(rpc::proto::Release);
        w.u64(1);
        w.u64(1);
        frames += w.finish();
    }
    seed("rpc_frames", "conversation", frames);
}

// A piece of the spy server target's input: which client sends, then the frame.
void piece(std::string& input, uint8_t who, const std::string& frame)
{
    // The two length bytes go low then high, as SpyServer.cpp reads them, so a frame must stay
    // under 65536 bytes to fit.
    input += char(who);
    input += char(frame.size() & 0xFF);
    input += char(frame.size() >> 8);
    input += frame;
}

std::string request(uint64_t call, uint8_t op, const std::function<void(rpc::Writer&)>& body)
{
    rpc::Writer w;
    w.u8(rpc::proto::Request);
    w.u64(call);
    w.u8(op);
    body(w);
    return w.finish();
}

std::string invoke(fuzz::UnreachablePeer& peer, uint64_t call, uint64_t object, int32_t dispid, uint8_t kind,
                   com::Args args)
{
    return request(call, rpc::proto::Invoke, [&](rpc::Writer& w) {
        w.u64(object);
        w.i32(dispid);
        w.u8(kind);
        peer.writeArgs(w, args);
    });
}

void spyServer()
{
    com::Ref<fuzz::UnreachablePeer> peer = com::make<fuzz::UnreachablePeer>();
    auto create = [](uint64_t call, const typelib::ClassDef& cls) {
        return request(call, rpc::proto::Create,
                       [&](rpc::Writer& w) { w.string(com::fromUtf8(cls.clsid)); });
    };
    // Entries are taken by position in the spy library's class table, so reordering that table
    // changes which class each of these seeds creates.
    const auto& processes = VocarySpy::tlb::kClasses[1];
    const auto& process = VocarySpy::tlb::kClasses[0];
    std::string input;
    // The studio watches the registry; a host registers its process and names its application.
    piece(input, 0, create(1, processes));
    piece(input, 0, request(2, rpc::proto::Subscribe, [](rpc::Writer& w) {
              w.u64(1);
              w.u32(1);
          }));
    // Each client numbers its calls on its own, from 1, and both address object id 1 in their
    // Invoke requests.
    piece(input, 1, create(1, process));
    piece(input, 1, invoke(*peer, 2, 1, 10, typelib::Put, {com::Variant(u"Demo \u4e2d")}));
    piece(input, 1, invoke(*peer, 3, 1, 5, typelib::Get, {}));
    piece(input, 0, invoke(*peer, 3, 1, 0, typelib::Get | typelib::Method, {com::Variant(int32_t(1))}));
    piece(input, 1, invoke(*peer, 4, 1, 1, typelib::Get, {com::Variant(u"{4473FF5F-8212-4E95-9800-81B784D7356F}")}));
    seed("spy_server", "host_and_studio", input);
}

// Each seed is two kind bytes and a payload; Variants.cpp takes each kind modulo 9 and builds the
// first value from the whole payload, the second from its back half. For array_and_null, kind 8
// turns "ab" into an array of the two char codes, and kind 7 gives null whatever the bytes.
void variants()
{
    auto bytesOf = [](uint8_t a, uint8_t b, const void* payload, size_t size) {
        std::string bytes{char(a), char(b)};
        bytes.append(static_cast<const char*>(payload), size);
        return bytes;
    };
    // A whole day count plus 14.5 hours as a fraction of a day (about 0.604).
    const double date = 45356.0 + 14.5 / 24.0;
    const double number = -1234.5;
    const int32_t integer = 70000;
    seed("variants", "date_and_number", bytesOf(2, 1, &date, sizeof date));
    seed("variants", "number_and_text", bytesOf(1, 0, &number, sizeof number));
    // Kinds 3 and 4: the first value is the int32 70000, while the second reads only the last two
    // of its four bytes, as an int16.
    seed("variants", "integers", bytesOf(3, 4, &integer, sizeof integer));
    seed("variants", "texts", bytesOf(0, 6, "12.5e3 True", 11));
    seed("variants", "array_and_null", bytesOf(8, 7, "ab", 2));
}

void registry()
{
    const std::string file = fuzz::scratchFile("seed-classes.xml");
    com::Registry::setPath(file);
    const std::u16string clsid = u"CLSID\\{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A02}";
    com::Registry::setValue(u"VocaryX.xTranslator", u"", u"Translator");
    com::Registry::setValue(u"VocaryX.xTranslator\\CLSID", u"", u"{5C3B1C63-55A4-4C41-9E0D-0F1D2C8E1A02}");
    com::Registry::setValue(clsid + u"\\InprocServer32", u"", u"/opt/vocary/lib/libVocaryX.so");
    com::Registry::setValue(clsid + u"\\InprocServer32", u"ThreadingModel", u"Apartment");
    com::Registry::setPath("");
    seed("registry_file", "classes", fileBytes(file));
}

} // namespace

// The registry is moved into the scratch folder and the system code page set to UTF-8 before any
// seed is made; registry() comes last and leaves the registry path empty.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds FOLDER\n");
        return 2;
    }
    out = argv[1];
    fuzz::isolateRegistry();
    locale::setSystemAnsiCodePage(locale::kUtf8CodePage);
    dictionaries();
    controls();
    textObjects();
    serviceDocuments();
    rpcFrames();
    spyServer();
    variants();
    registry();
    return 0;
}
