// Figures of "阅读翻译", printed, never pass/fail:
//   first sound        from "开 始" (the text cut into pieces, the reading started) to the first piece's samples
//                      in the window's hands, for a Japanese paragraph of 200 characters; and the whole
//                      paragraph's synthesis for comparison: the first reading of the process (the dictionary
//                      and the voice load), then the median of five more
//   window's thread    how long the user-interface thread is held while 20 translations of the paragraph go
//                      to a local server (127.0.0.1, inside the benchmark, answering in the V2 form) one after
//                      the other, and while the paragraph is read with its MP3 written
// Usage: bench_readtran

#include "LocalHttpServer.h"
#include "ThreadProbe.h"

#include "storage/InstallSettings.h"
#include "tools/ReadTranSpeech.h"
#include "translate/TranslationClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// 200 characters of everyday Japanese in eleven sentences (the last one cut short).
QString paragraph() {
    const QString text = QStringLiteral(
        "私は毎朝七時に起きます。顔を洗ってから、朝ご飯を食べます。それから電車で会社へ行きます。"
        "会社は駅から歩いて十分ぐらいです。午前中は会議が多いので、とても忙しいです。昼ご飯は同僚と"
        "近くの店で食べます。午後は資料を作ったり、お客さんに電話をかけたりします。仕事は六時ごろ終わります。"
        "夜は家で本を読んだり、音楽を聞いたりして、ゆっくり休みます。週末には友達と映画を見に行くこともあります。日曜日は家族と買い物に行きます。");
    return text.left(200);
}

struct Timing {
    double firstMs = 0;
    double allMs = 0;
    qint64 wavBytes = 0; // the speech handed over (16-bit mono WAVs)
};

// One reading of the text: the time to the first piece and to the last.
Timing readOnce(const QString& text, const QString& mp3Path = {}) {
    lb::readtran::ReadAloud reading;
    QEventLoop loop;
    QElapsedTimer clock;
    Timing timing;
    QObject::connect(&reading, &lb::readtran::ReadAloud::sentenceSpoken, &loop, [&](int, const QByteArray& wav) {
        timing.wavBytes += wav.size();
        if (timing.firstMs == 0) {
            timing.firstMs = clock.nsecsElapsed() / 1e6;
        }
    });
    QObject::connect(&reading, &lb::readtran::ReadAloud::finished, &loop,
                     [&](const lb::readtran::ReadAloudResult& result) {
                         timing.allMs = clock.nsecsElapsed() / 1e6;
                         if (!result.refused.isEmpty()) {
                             std::fprintf(stderr, "refused: %s\n", qPrintable(result.refused.join(u'\n')));
                         }
                         loop.quit();
                     });
    clock.start();
    lb::readtran::ReadAloudRequest request;
    request.sentences = lb::readtran::splitSentences(text);
    request.voice = lb::speech::Voice::Japanese;
    request.mp3Path = mp3Path;
    reading.start(request);
    loop.exec();
    return timing;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qRegisterMetaType<lb::readtran::ReadAloudResult>();
    const QString text = paragraph();
    std::printf("paragraph: %lld characters, %lld pieces\n", qlonglong(text.size()),
                qlonglong(lb::readtran::splitSentences(text).size()));

    const Timing cold = readOnce(text); // loads the dictionary and the voice, as the frame's first reading does
    std::printf("%-44s %.0f ms (whole paragraph %.0f ms)\n", "first reading: \"开 始\" to the first sound",
                cold.firstMs, cold.allMs);
    std::vector<double> first;
    std::vector<double> all;
    for (int i = 0; i < 5; ++i) {
        const Timing t = readOnce(text);
        if (i == 0) {
            std::printf("speech of the paragraph: about %.1f s (22.05 kHz mono)\n", t.wavBytes / 2.0 / 22050.0);
        }
        first.push_back(t.firstMs);
        all.push_back(t.allMs);
    }
    std::printf("%-44s %.0f ms (whole paragraph %.0f ms; median of 5)\n", "\"开 始\" to the first sound",
                median(first), median(all));

    QTemporaryDir out;
    {
        benchprobe::Probe probe;
        readOnce(text, out.filePath("paragraph.mp3"));
        benchprobe::print("window's thread while reading + MP3", probe);
    }

    lbtest::LocalHttpServer server;
    server.setAnswer(lbtest::HttpAnswer::xml(
        QStringLiteral("<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">%1</string>")
            .arg(QStringLiteral("我每天早上七点起床。").repeated(20))
            .toUtf8()));
    lb::InstallSettings settings;
    settings.translationHost = server.address();
    settings.translationAppId = QStringLiteral("bench");
    lb::TranslationClient client(lb::translationConfig(settings).config);
    {
        benchprobe::Probe probe;
        QEventLoop loop;
        int left = 20;
        QObject::connect(&client, &lb::TranslationClient::finished, &loop, [&](const lb::TranslationResult& r) {
            if (!r.ok()) {
                std::fprintf(stderr, "%s\n", qPrintable(r.error));
            }
            if (--left == 0) {
                loop.quit();
            } else {
                client.translate(text, lb::language::Japanese, lb::language::ChineseSimplified);
            }
        });
        QElapsedTimer wall;
        wall.start();
        client.translate(text, lb::language::Japanese, lb::language::ChineseSimplified);
        loop.exec();
        std::printf("%-44s 20 in %lld ms\n", "translations", wall.elapsed());
        benchprobe::print("window's thread while translating", probe);
    }
    return 0;
}
