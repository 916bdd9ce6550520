/*
 * Tests the frame-set checker against the committed frames and against copies broken on purpose.
 * Each row of brokenSetFails carries a Breakage, a function that edits a temporary copy of the 18
 * frames, together with the file and the Check the report must name. readBytes, writeBytes and the
 * reencodedWith and patched builders do the editing, mostly on kVictim. The metatype declarations
 * let these types serve as QTest data columns.
 */
#include "frame_files.h"
#include "frame_set_check.h"
#include "jpeg_decoder.h"
#include "jpeg_encoder.h"
#include "jpeg_format_check.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;
using Breakage = std::function<void(const fs::path& dir)>;
Q_DECLARE_METATYPE(Breakage)
Q_DECLARE_METATYPE(Check)

namespace {

const fs::path kFrames = FRAMES_DIR;
// The frame the breakages work on; any would do.
const std::string kVictim = "image05.jpg";

// A missing or unreadable file gives an empty vector, since the failed stream reads as already at
// its end.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// trunc replaces the whole file, so a shorter result leaves no old bytes behind.
void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Breakage reencodedWith(const EncoderOptions& options) {
    // options is captured by value, so the _data function may reset and reuse its one
    // EncoderOptions after each row without changing rows already added.
    return [options](const fs::path& dir) {
        const RgbImage picture = decodeJpeg(readBytes(dir / kVictim));
        writeBytes(dir / kVictim, encodeJpeg(picture, options));
    };
}

Breakage patched(const std::function<void(Bytes&)>& patch) {
    return [patch](const fs::path& dir) {
        Bytes bytes = readBytes(dir / kVictim);
        patch(bytes);
        writeBytes(dir / kVictim, bytes);
    };
}

// Inserts a segment right after the JFIF header (SOI is 2 bytes, APP0 18).
void insertSegment(Bytes& bytes, std::uint8_t marker, const std::string& payload) {
    // The two length bytes count themselves: "made by hand" is 12 bytes, so the length is 0x000E.
    // The high byte is always 0, so payloads must stay under 254 bytes.
    Bytes segment = {0xFF, marker, 0, static_cast<std::uint8_t>(payload.size() + 2)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    bytes.insert(bytes.begin() + 20, segment.begin(), segment.end());
}

// An empty file matches a finding on any file, for rows where the breakage does not fix which file
// or pair is blamed.
bool reports(const FrameSetReport& report, const std::string& file, Check check) {
    return std::any_of(report.findings.begin(), report.findings.end(), [&](const Finding& f) {
        return f.problem.check == check && (file.empty() || f.file == file);
    });
}

QString describe(const FrameSetReport& report) {
    QString text;
    for (const Finding& f : report.findings)
        text += QString::fromStdString(f.file + ": " + std::string(checkName(f.problem.check)) +
                                       ": " + f.problem.detail + "\n");
    return text;
}

} // namespace

class FrameSetTest : public QObject {
    Q_OBJECT

private slots:
    void committedFramesPass();
    void encoderDefaultsKeepTheFormat();
    void brokenSetFails_data();
    void brokenSetFails();
};

void FrameSetTest::committedFramesPass() {
    const FrameSetReport report = checkFrameSet(kFrames);
    QVERIFY2(report.passed(), qPrintable(describe(report)));
}

// A frame re-encoded with the default options must keep every marker rule;
// the size rule is left out because a second generation compresses differently.
void FrameSetTest::encoderDefaultsKeepTheFormat() {
    // Encodes with default options, unlike the rows below, which each change one option.
    const RgbImage picture = decodeJpeg(readBytes(kFrames / kVictim));
    for (const Problem& problem : checkJpegFormat(encodeJpeg(picture)))
        QVERIFY2(problem.check == Check::FileSize, problem.detail.c_str());
}

void FrameSetTest::brokenSetFails_data() {
    QTest::addColumn<Breakage>("breakage");
    QTest::addColumn<QString>("file");
    QTest::addColumn<Check>("check");

    const QString victim = QString::fromStdString(kVictim);
    EncoderOptions options;
    options.densityX = options.densityY = 72;
    QTest::newRow("wrong density") << reencodedWith(options) << victim << Check::Density;
    // Resetting to the defaults before each row means every re-encoded row differs from the
    // defaults in one setting.
    options = {};
    options.optimizeHuffman = true;
    QTest::newRow("optimised Huffman tables") << reencodedWith(options) << victim << Check::Huffman;
    options = {};
    options.restartInterval = 4;
    QTest::newRow("restart markers") << reencodedWith(options) << victim << Check::Restart;
    options = {};
    options.progressive = true;
    QTest::newRow("progressive") << reencodedWith(options) << victim << Check::Baseline;
    options = {};
    options.subsampleChroma = false;
    QTest::newRow("4:4:4") << reencodedWith(options) << victim << Check::Sampling;
    options = {};
    options.quality = 90;
    QTest::newRow("quality 90") << reencodedWith(options) << victim << Check::Quantization;
    options = {};
    options.quality = 98;
    QTest::newRow("too large") << reencodedWith(options) << victim << Check::FileSize;

    QTest::newRow("comment segment")
        << patched([](Bytes& b) { insertSegment(b, 0xFE, "made by hand"); }) << victim
        << Check::ExtraSegment;
    QTest::newRow("Adobe marker") << patched([](Bytes& b) {
        insertSegment(b, 0xEE, std::string("Adobe\0\144\0\0\0\0\1", 12));
    }) << victim << Check::ExtraSegment;
    // APP0 payload: "JFIF\0", version at 11-12, units 13, density 14-17, thumbnail 18-19.
    QTest::newRow("JFIF 1.02") << patched([](Bytes& b) { b[12] = 2; }) << victim << Check::Jfif;
    QTest::newRow("thumbnail size set")
        << patched([](Bytes& b) { b[18] = b[19] = 1; }) << victim << Check::Thumbnail;
    QTest::newRow("no EOI") << patched([](Bytes& b) { b.resize(b.size() - 2); }) << victim
                            << Check::EndOfImage;

    QTest::newRow("changed lower row") << Breakage([](const fs::path& dir) {
        RgbImage picture = decodeJpeg(readBytes(dir / kVictim));
        // Each row holds 3 bytes per pixel, so this blacks out pixels 100 to 139 of row 300 and
        // re-encodes with default options, leaving the file's markers as the defaults make them.
        std::fill_n(picture.row(300) + 3 * 100, 3 * 40, std::uint8_t{0});
        writeBytes(dir / kVictim, encodeJpeg(picture));
    }) << victim << Check::StillRows;
    QTest::newRow("duplicated frame") << Breakage([](const fs::path& dir) {
        // image05 becomes a byte-for-byte copy of image04, and the row expects the finding on that
        // pair, written as both names joined by " & ".
        fs::copy_file(dir / "image04.jpg", dir / kVictim, fs::copy_options::overwrite_existing);
    }) << QString("image04.jpg & image05.jpg")
                                      << Check::Alike;
    QTest::newRow("frames out of order") << Breakage([](const fs::path& dir) {
        // rename cannot swap two names at once, so a third name holds image05 while image12 takes
        // its place.
        fs::rename(dir / "image05.jpg", dir / "swap.jpg");
        fs::rename(dir / "image12.jpg", dir / "image05.jpg");
        fs::rename(dir / "swap.jpg", dir / "image12.jpg");
    }) << QString() << Check::NeighbourSteps;
    // The victim a quarter of the way back to the frame before it: one step falls short.
    QTest::newRow("uneven beat") << Breakage([](const fs::path& dir) {
        const RgbImage before = decodeJpeg(readBytes(dir / "image04.jpg"));
        RgbImage picture = decodeJpeg(readBytes(dir / kVictim));
        // A rounded quarter blend toward the frame before: a channel of 200 with 100 before it
        // becomes (100 + 600 + 2) / 4 = 175. Both pictures are indexed alike, so they must have
        // the same size.
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] =
                static_cast<std::uint8_t>((before.pixels[i] + 3 * picture.pixels[i] + 2) / 4);
        writeBytes(dir / kVictim, encodeJpeg(picture));
    }) << QString() << Check::NeighbourSteps;
    // The removed file leaves a gap that the row expects to be reported under that file's name.
    QTest::newRow("missing frame")
        << Breakage([](const fs::path& dir) { fs::remove(dir / "image18.jpg"); })
        << QString("image18.jpg") << Check::Missing;
}

void FrameSetTest::brokenSetFails() {
    QFETCH(Breakage, breakage);
    QFETCH(QString, file);
    QFETCH(Check, check);

    // Every row works on its own copy, so the committed frames are never changed.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const fs::path dir = temp.path().toStdString();
    // Copies the 18 frames under the names frameFileName gives; the row's breakage then runs once
    // on the copy before the check.
    for (int frame = 0; frame < 18; ++frame)
        fs::copy_file(kFrames / frameFileName(frame), dir / frameFileName(frame));
    breakage(dir);

    const FrameSetReport report = checkFrameSet(dir);
    // On failure the message lists every finding, so a wrong or missing check shows what was
    // reported instead.
    QVERIFY2(reports(report, file.toStdString(), check),
             qPrintable("expected " + QString::fromUtf8(checkName(check).data()) + " on " + file +
                        ", got:\n" + describe(report)));
}

QTEST_GUILESS_MAIN(FrameSetTest)
#include "frame_set_test.moc"
