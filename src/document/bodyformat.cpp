#include "document/bodyformat.h"

#include "document/hierarchymodel.h"
#include "document/texts.h"

#include <QtEndian>

#include <cstring>

namespace {

// Lays items into a body whose whole size was counted beforehand: plain copies, no growth.
class BodyAppender
{
public:
    explicit BodyAppender(char* out) : m_out(out) {}

    void byte(quint8 value) { *m_out++ = char(value); }
    void bytes(const char* data, qsizetype size)
    {
        std::memcpy(m_out, data, std::size_t(size));
        m_out += size;
    }
    void u32(quint32 value)
    {
        qToLittleEndian(value, m_out);
        m_out += 4;
    }
    void text(const QByteArray& text)
    {
        u32(quint32(text.size()));
        bytes(text.constData(), text.size());
    }
    const char* end() const { return m_out; }

private:
    char* m_out;
};

// Reads the item stream without ever looking past its end: every length is checked against what
// is there before anything is taken or allocated. A body still coming is waited for only when
// the bytes in hand run out.
class BodyCursor
{
public:
    BodyCursor(BodySource& body, qsizetype start)
        : m_body(body), m_data(body.data()), m_available(body.waitFor(start)),
          m_pos(std::min(start, m_available))
    {}

    bool byte(quint8& value)
    {
        if (!has(1))
            return false;
        value = quint8(m_data[m_pos++]);
        return true;
    }
    bool u32(quint32& value)
    {
        if (!has(4))
            return false;
        value = qFromLittleEndian<quint32>(m_data + m_pos);
        m_pos += 4;
        return true;
    }
    // A text ends at its first zero byte, if it holds one.
    bool text(QByteArray& value)
    {
        quint32 length = 0;
        return u32(length) && bytes(length, value);
    }
    // Exactly `length` bytes, cut at the first zero byte; false when the body ends first.
    bool bytes(quint32 length, QByteArray& value)
    {
        if (!has(length))
            return false;
        value = untilZero(m_data + m_pos, length);
        m_pos += length;
        return true;
    }

private:
    // Whether `count` more bytes are there, waiting for them if the body is still coming.
    bool has(qsizetype count)
    {
        if (m_available - m_pos >= count)
            return true;
        m_available = m_body.waitFor(m_pos + count);
        return m_available - m_pos >= count;
    }

    static QByteArray untilZero(const char* data, qsizetype length)
    {
        const void* zero = std::memchr(data, 0, std::size_t(length));
        return QByteArray(data, zero ? static_cast<const char*>(zero) - data : length);
    }

    BodySource& m_body;
    const char* const m_data;
    qsizetype m_available;
    qsizetype m_pos;
};

// A body that is all there already.
class WholeBody final : public BodySource
{
public:
    explicit WholeBody(const QByteArray& body) : m_body(body) {}
    const char* data() const override { return m_body.constData(); }
    qsizetype waitFor(qsizetype) override { return m_body.size(); }

private:
    const QByteArray& m_body;
};

bool readRecordTexts(BodyCursor& cursor, RecordData& record)
{
    return cursor.text(record.text1) && cursor.text(record.text2) && cursor.text(record.text3);
}

} // namespace

QByteArray BodyFormat::write(const HierarchyModel& model, DocHeader& header, const QByteArray& unlockPassword)
{
    header.prepareForSave(quint32(model.itemCount()), quint32(unlockPassword.size()));

    const QModelIndex root = model.root();
    const int folders = model.rowCount(root);
    qsizetype size = DocHeader::Size + unlockPassword.size();
    for (int f = 0; f < folders; ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        size += 1 + 4 + model.label(folder).size() + 4;
        const int records = model.rowCount(folder);
        for (int r = 0; r < records; ++r) {
            const QModelIndex record = model.index(r, 0, folder);
            const RecordData* data = model.recordData(record);
            size += 1 + 16 + model.label(record).size() + data->text1.size() + data->text2.size() +
                    data->text3.size();
        }
    }

    QByteArray body(size, Qt::Uninitialized);
    BodyAppender out(body.data());
    out.bytes(header.data(), DocHeader::Size);
    out.bytes(unlockPassword.constData(), unlockPassword.size());
    for (int f = 0; f < folders; ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        out.byte(FolderTag);
        out.text(model.label(folder));
        out.u32(quint32(model.folderKind(folder)));
        const int records = model.rowCount(folder);
        for (int r = 0; r < records; ++r) {
            const QModelIndex record = model.index(r, 0, folder);
            const RecordData* data = model.recordData(record);
            out.byte(RecordTag);
            out.text(model.label(record)); // the label, not the name field, is what the file keeps
            out.text(data->text1);
            out.text(data->text2);
            out.text(data->text3);
        }
    }
    Q_ASSERT(out.end() == body.constData() + body.size());
    return body;
}

OpenResult BodyFormat::read(const QByteArray& body, HierarchyModel& model, DocHeader& header,
                            QByteArray& unlockPassword)
{
    WholeBody whole(body);
    return read(whole, model, header, unlockPassword);
}

OpenResult BodyFormat::read(BodySource& body, HierarchyModel& model, DocHeader& header,
                            QByteArray& unlockPassword)
{
    const auto failed = [](OpenError error, const QString& name = {}) {
        return OpenResult{error, name, {}, {}};
    };
    header.assign(body.data(), body.waitFor(DocHeader::Size));
    if (header.signature() != DocHeader::InnerSignature)
        return failed(OpenError::BadInnerSignature);

    BodyCursor cursor(body, DocHeader::Size);
    // A length past the end is a damaged header: taking what is there would make the whole item
    // stream the password and open the file as an empty document.
    if (header.passwordLength() != 0 && !cursor.bytes(header.passwordLength(), unlockPassword))
        return failed(OpenError::BadPasswordLength);

    const HierarchyModel::BulkInsert bulk(model);
    QModelIndex folder;
    quint8 tag = 0;
    while (cursor.byte(tag)) {
        switch (tag) {
        case FolderTag: {
            QByteArray name;
            quint32 kind = 0;
            if (!cursor.text(name) || !cursor.u32(kind))
                return failed(OpenError::BodyEndsEarly);
            folder = model.addFolder(name, qint32(kind));
            if (!folder.isValid())
                return failed(OpenError::FolderRefused, Texts::decode(name));
            break;
        }
        case RecordTag: {
            // A record needs a folder before it; the writer never makes one without.
            if (!folder.isValid())
                return failed(OpenError::RecordBeforeFolder);
            QByteArray name;
            if (!cursor.text(name))
                return failed(OpenError::BodyEndsEarly);
            const QModelIndex record = model.addRecord(folder, name);
            if (!record.isValid())
                return failed(OpenError::RecordRefused, Texts::decode(name));
            RecordData* data = model.recordData(record);
            data->kind = model.folderKind(folder);
            if (!readRecordTexts(cursor, *data))
                return failed(OpenError::BodyEndsEarly);
            break;
        }
        default:
            return failed(OpenError::UnknownTag);
        }
    }
    return {};
}
