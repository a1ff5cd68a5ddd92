// The frame codec of the Discord IPC pipe: frames split at every byte, the payload bound, unknown
// opcodes, payloads that are not JSON objects, and frames before a corrupt one.

#include "app/presence/ipc_frame.h"
#include "app/presence/ipc_frame_decoder.h"

#include <QJsonDocument>
#include <QTest>
#include <QtEndian>

using namespace navro::presence;

namespace {

// Builds only the 8 header bytes: opcode at offset 0, payload length at offset 4, both
// little-endian. The length is a free argument, so a case can announce more bytes than it sends,
// as header(1, 1'048'577) does.
QByteArray header(quint32 opcode, quint32 length)
{
    // The buffer may start uninitialized because the two 4-byte writes below cover all 8 bytes.
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian<quint32>(opcode, bytes.data());
    qToLittleEndian<quint32>(length, bytes.data() + 4);
    return bytes;
}

// Takes the opcode as a plain number so that values such as 7 and 9, which the decoder must skip,
// can be written too.
QByteArray rawFrame(quint32 opcode, const QByteArray &payload)
{
    return header(opcode, static_cast<quint32>(payload.size())) + payload;
}

QByteArray frame(IpcOpcode opcode, const char *json)
{
    return rawFrame(static_cast<quint32>(opcode), QByteArray(json));
}

// "opcode:compact-json" per decoded frame.
QStringList describe(const QList<IpcFrame> &frames)
{
    QStringList out;
    for (const IpcFrame &f : frames)
        out << QString::number(static_cast<int>(f.opcode)) + u':'
                + QString::fromUtf8(QJsonDocument(f.payload).toJson(QJsonDocument::Compact));
    return out;
}

// A JSON object whose UTF-8 text is exactly `size` bytes.
QByteArray objectOfSize(int size)
{
    // The opening is 6 bytes and the closing 2, so `size` must be at least 8. For 1'048'576 the
    // filler is 1'048'568 letters, the same `- 8` as in the expected text of the 1 MiB row.
    QByteArray text = "{\"x\":\"";
    text += QByteArray(size - text.size() - 2, 'a');
    text += "\"}";
    return text;
}

} // namespace

class TestIpcFrameDecoder : public QObject
{
    Q_OBJECT

private slots:
    void encodesLittleEndianHeader();
    void decodes_data();
    void decodes();
    void framesSplitAtEveryByte();
};

void TestIpcFrameDecoder::encodesLittleEndianHeader()
{
    const QByteArray bytes
        = encodeIpcFrame(IpcOpcode::handshake, QJsonObject {{"v", 1}, {"client_id", "123"}});
    // Qt's JSON writer puts the keys in sorted order; the peer reads an object either way.
    const QByteArray json = "{\"client_id\":\"123\",\"v\":1}";
    // The JSON is 25 bytes long, so the header is four zero bytes followed by 19 00 00 00.
    QCOMPARE(bytes, header(0, json.size()) + json);
    // An empty object is still written as the two bytes "{}", so its length field is 2 and not 0.
    QCOMPARE(encodeIpcFrame(IpcOpcode::close, QJsonObject()), header(2, 2) + "{}");
}

// Each row lists the chunks as they arrive, the frames expected from all of them together, whether
// the framing is lost, and how many bytes remain undecoded at the end.
void TestIpcFrameDecoder::decodes_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<bool>("lost");
    QTest::addColumn<int>("buffered");

    const QByteArray ping = frame(IpcOpcode::ping, "{\"a\":1}");
    const QByteArray ready = frame(IpcOpcode::frame, "{\"evt\":\"READY\"}");
    QTest::newRow("one frame") << QList<QByteArray> {ping} << QStringList {"3:{\"a\":1}"} << false
                               << 0;
    // Five bytes are less than a header, so even the length of the second frame is unknown and
    // they have to stay buffered.
    QTest::newRow("one and a half frames keep the half")
        << QList<QByteArray> {ping + ready.left(5)} << QStringList {"3:{\"a\":1}"} << false << 5;
    // The frame has 23 bytes. The first cut falls inside the header and the second, at byte 12,
    // falls 4 bytes into the payload.
    QTest::newRow("a frame over three reads")
        << QList<QByteArray> {ready.left(3), ready.mid(3, 9), ready.mid(12)}
        << QStringList {"1:{\"evt\":\"READY\"}"} << false << 0;
    QTest::newRow("empty payload is the empty object")
        << QList<QByteArray> {header(4, 0)} << QStringList {"4:{}"} << false << 0;
    // The 7 payload bytes must be skipped along with the header, or the ping behind them would be
    // read from the wrong offset.
    QTest::newRow("unknown opcode 7 is skipped whole")
        << QList<QByteArray> {rawFrame(7, "{\"z\":0}") + ping} << QStringList {"3:{\"a\":1}"}
        << false << 0;
    // Only 2 of the 7 payload bytes are there. Dropping the 10 bytes early would make the rest
    // look like a new header.
    QTest::newRow("an incomplete unknown frame waits")
        << QList<QByteArray> {rawFrame(7, "{\"z\":0}").left(10)} << QStringList {} << false << 10;
    QTest::newRow("exactly 1 MiB is accepted")
        << QList<QByteArray> {rawFrame(1, objectOfSize(1'048'576))}
        << QStringList {"1:{\"x\":\"" + QString(1'048'576 - 8, u'a') + "\"}"} << false << 0;
    // The announced length alone decides: the decoder gives up at once instead of waiting for the
    // missing payload, and the bytes already received are dropped.
    QTest::newRow("1 MiB + 1 loses the framing")
        << QList<QByteArray> {header(1, 1'048'577) + "{}" + ping} << QStringList {} << true << 0;
    QTest::newRow("a list payload loses the framing")
        << QList<QByteArray> {frame(IpcOpcode::frame, "[]") + ping} << QStringList {} << true << 0;
    QTest::newRow("a number payload loses the framing")
        << QList<QByteArray> {frame(IpcOpcode::frame, "42")} << QStringList {} << true << 0;
    // The bytes FF and FE cannot occur in UTF-8. They sit inside a quoted string, so the JSON
    // around them is otherwise well formed.
    QTest::newRow("bad UTF-8 loses the framing")
        << QList<QByteArray> {rawFrame(1, QByteArray("{\"a\":\"\xff\xfe\"}"))} << QStringList {}
        << true << 0;
    // The header length matches the cut text, so this is a complete frame with a bad payload, not
    // one that waits for more.
    QTest::newRow("broken JSON loses the framing")
        << QList<QByteArray> {frame(IpcOpcode::frame, "{\"a\":")} << QStringList {} << true << 0;
    QTest::newRow("two frames then garbage: both frames first")
        << QList<QByteArray> {ping + ready + rawFrame(1, "not json")}
        << QStringList {"3:{\"a\":1}", "1:{\"evt\":\"READY\"}"} << true << 0;
    // The loss outlives the read that caused it: the ping appended later is neither decoded nor
    // kept, hence 0 buffered.
    QTest::newRow("nothing is decoded after the framing is lost")
        << QList<QByteArray> {frame(IpcOpcode::frame, "[]"), ping} << QStringList {} << true << 0;
}

void TestIpcFrameDecoder::decodes()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QStringList, frames);
    QFETCH(bool, lost);
    QFETCH(int, buffered);
    IpcFrameDecoder decoder;
    QList<IpcFrame> decoded;
    for (const QByteArray &read : reads) {
        decoder.append(read);
        // Frames are taken after each chunk, so a frame that spans chunks must survive several
        // takeFrames() calls.
        decoded += decoder.takeFrames();
    }
    QCOMPARE(describe(decoded), frames);
    QCOMPARE(decoder.framingLost(), lost);
    QCOMPARE(decoder.buffered(), buffered);
}

void TestIpcFrameDecoder::framesSplitAtEveryByte()
{
    // The "é" takes two bytes, so one split falls inside a character. The last frame has no
    // payload and nothing behind it, so it must come out as soon as its eighth header byte
    // arrives.
    const QByteArray stream = frame(IpcOpcode::frame, "{\"evt\":\"READY\",\"t\":\"é\"}")
        + rawFrame(9, "{}") + frame(IpcOpcode::ping, "{}") + header(4, 0);
    IpcFrameDecoder decoder;
    QList<IpcFrame> decoded;
    for (char byte : stream) {
        decoder.append(QByteArray(1, byte));
        decoded += decoder.takeFrames();
    }
    QCOMPARE(describe(decoded), QStringList({"1:{\"evt\":\"READY\",\"t\":\"é\"}", "3:{}", "4:{}"}));
    QVERIFY(!decoder.framingLost());
    QCOMPARE(decoder.buffered(), 0);
}

// The class with Q_OBJECT lives in this .cpp, so its moc output is included here, after the class
// is defined.
QTEST_GUILESS_MAIN(TestIpcFrameDecoder)
#include "test_ipc_frame_decoder.moc"
