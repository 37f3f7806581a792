// Message-log figure, a chatty host seen from the studio: 100,000 spy messages posted to a spy object's log,
// each shown in a message list bound to that log through the log's Add event:
//   message-log    posting the messages to the bound list, against adding the same texts to a plain list
//                  widget.
#include "OffscreenApplication.h"
#include "Ratios.h"

#include "VocaryStd/MessageList.h"
#include "VocarySpy/AppProcess.h"
#include "VocarySpy/AppTranslator.h"
#include "VocarySpy/Module.h"
#include "platform/com/Dispatch.h"

#include <QApplication>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kMessages = 100000;

QApplication& application()
{
    return bench::offscreenApplication();
}

// The lookups a host posts as its forms translate: key, volume, language, success and text.
std::vector<com::Variant> lookups(const com::Ref<com::Object>& sender)
{
    std::vector<com::Variant> messages;
    messages.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        const std::u16string key = u"Caption " + com::fromUtf8(std::to_string(i % 500));
        com::Variant record(com::Array{com::Variant(key), com::Variant(u"{FORM1}"), com::Variant(int32_t(1031)),
                                       com::Variant(int16_t(i % 3 != 0)), com::Variant(key)});
        messages.push_back(com::Variant(
            com::Array{com::Variant(int32_t(164)), record, com::Variant(sender), com::Variant(), com::Variant()}));
    }
    return messages;
}

void boundList(benchmark::State& state)
{
    application();
    VocarySpy::Module::instance().start();
    com::Ref<VocarySpy::AppProcess> process = VocarySpy::AppProcess::create();
    com::Ref<VocarySpy::AppTranslator> translator = process->CreateAppTranslator();
    std::vector<com::Variant> messages = lookups(translator);
    for (auto _ : state) {
        state.PauseTiming();
        com::Ref<com::Object> log = com::getProperty(*translator, u"MsgCol").toObject();
        com::callMethod(*log, u"Clear");
        VocaryStd::MessageList list;
        list.putref_MsgCol(log);
        state.ResumeTiming();
        for (com::Variant& message : messages)
            translator->RemoteUpdate(message);
        benchmark::DoNotOptimize(list.rowCount());
    }
}

void plainList(benchmark::State& state)
{
    application();
    std::vector<QString> texts;
    texts.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i)
        texts.push_back(QStringLiteral("Caption ") + QString::number(i % 500));
    for (auto _ : state) {
        state.PauseTiming();
        QListWidget list;
        state.ResumeTiming();
        for (const QString& text : texts)
            list.addItem(text);
        benchmark::DoNotOptimize(list.count());
    }
}

} // namespace

BENCHMARK(boundList)->Name("message-log/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(plainList)->Name("message-log/list")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

namespace {
const bool kRatios = (bench::addRatio("message-log", "message-log/ours", "message-log/list"), true);
}
