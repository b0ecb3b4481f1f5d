#include "platform/Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// A part of the package larger than this is not a workbook of ours, nor one worth showing.
constexpr qint64 kMaxPartSize = 64 * 1024 * 1024;

bool writeAside(const QString &path, const QList<WorkbookSheet> &sheets, QString *error)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book) {
        *error = QStringLiteral("the workbook could not be created");
        return false;
    }
    for (const WorkbookSheet &sheet : sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
        if (!ws) {
            workbook_close(book);
            *error = QStringLiteral("the sheet \"%1\" could not be added").arg(sheet.name);
            return false;
        }
        for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
            const QList<WorkbookCell> &row = sheet.rows[r];
            for (qsizetype c = 0; c < row.size(); ++c) {
                const lxw_row_t rowIndex = lxw_row_t(r);
                const lxw_col_t colIndex = lxw_col_t(c);
                const lxw_error e =
                    std::holds_alternative<double>(row[c])
                        ? worksheet_write_number(ws, rowIndex, colIndex, std::get<double>(row[c]),
                                                 nullptr)
                        : worksheet_write_string(ws, rowIndex, colIndex,
                                                 std::get<QString>(row[c]).toUtf8().constData(),
                                                 nullptr);
                if (e != LXW_NO_ERROR) {
                    workbook_close(book);
                    *error = QString::fromUtf8(lxw_strerror(e));
                    return false;
                }
            }
        }
    }
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(closed));
        return false;
    }
    return true;
}

// The package of a workbook, open for reading its parts. The system's unzip is the one the
// writer uses, so both share one copy of its functions in the program.
class Package
{
public:
    explicit Package(const QString &path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Package()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    // One part, whole; nothing when it is missing, damaged or too large.
    std::optional<QByteArray> read(const QString &name)
    {
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > quint64(kMaxPartSize))
            return std::nullopt;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return std::nullopt;
        QByteArray bytes;
        char chunk[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(m_zip, chunk, sizeof chunk)) > 0) {
            bytes.append(chunk, n);
            if (bytes.size() > kMaxPartSize)
                break;
        }
        // The close checks the part's CRC once it was read to its end.
        const int closed = unzCloseCurrentFile(m_zip);
        if (n < 0 || closed != UNZ_OK || bytes.size() > kMaxPartSize)
            return std::nullopt;
        return bytes;
    }

private:
    unzFile m_zip;
};

// All text of the <t> elements inside the current element (a shared string or an inline one,
// plain or in runs).
QString textOfElement(QXmlStreamReader &xml)
{
    QString text;
    const QString end = xml.name().toString();
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"t")
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                ++depth;
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return text;
}

// The target of a relation, as a path inside the package: targets are relative to the folder
// of the part that holds the relations, or absolute from the package's root.
QString resolveTarget(const QString &base, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(base + u'/' + target);
}

// "BC12" -> column 54 (0-based 54), row 11 (0-based); false for anything else.
bool parseReference(QStringView ref, int *column, int *row)
{
    int col = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z') {
        col = col * 26 + (ref[i].unicode() - 'A' + 1);
        if (col > 16384)
            return false;
        ++i;
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1 || r > 1048576)
        return false;
    *column = col - 1;
    *row = r - 1;
    return true;
}

QString numberText(const QString &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return v;
    if (d == std::floor(d) && std::abs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

} // namespace

bool writeWorkbook(const QString &path, const QList<WorkbookSheet> &sheets, QString *error)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        *error = QStringLiteral("the folder %1 could not be made").arg(target.absolutePath());
        return false;
    }
    // The new workbook is written under a name of its own in the same folder, so that the
    // move over the old file cannot cross file systems.
    QTemporaryFile aside(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                         QStringLiteral(".XXXXXX"));
    if (!aside.open()) {
        *error = aside.errorString();
        return false;
    }
    const QString asidePath = aside.fileName();
    aside.close();
    if (!writeAside(asidePath, sheets, error))
        return false;
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(asidePath).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (ec) {
        *error = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    aside.setAutoRemove(false); // it is the workbook now
    return true;
}

std::optional<QList<QStringList>> readWorkbookSheet(const QString &path, const QString &sheet,
                                                    QString *error)
{
    Package zip(path);
    if (!zip.isOpen()) {
        *error = QFileInfo::exists(path) ? QStringLiteral("the file is not a workbook")
                                         : QStringLiteral("the file does not exist");
        return std::nullopt;
    }
    const auto fail = [error](const QString &why) -> std::optional<QList<QStringList>> {
        *error = why;
        return std::nullopt;
    };

    // The sheet's relation id in the workbook, then its part through the relations.
    const std::optional<QByteArray> book = zip.read(QStringLiteral("xl/workbook.xml"));
    const std::optional<QByteArray> rels = zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!book || !rels)
        return fail(QStringLiteral("the file is not a workbook"));
    QString sheetId;
    {
        QXmlStreamReader xml(*book);
        while (!xml.atEnd() && sheetId.isEmpty()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != u"sheet" ||
                xml.attributes().value(QLatin1StringView("name")) != sheet)
                continue;
            // The relation id is "r:id", whatever prefix the file gives its namespace.
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                if (a.name() == u"id")
                    sheetId = a.value().toString();
            }
        }
        if (xml.hasError())
            return fail(QStringLiteral("the workbook's list of sheets is damaged"));
    }
    if (sheetId.isEmpty())
        return fail(QStringLiteral("the workbook has no sheet \"%1\"").arg(sheet));

    QString sheetPart, stringsPart;
    {
        QXmlStreamReader xml(*rels);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != u"Relationship")
                continue;
            const QXmlStreamAttributes a = xml.attributes();
            const QString target = resolveTarget(QStringLiteral("xl"),
                                                 a.value(QLatin1StringView("Target")).toString());
            if (a.value(QLatin1StringView("Id")) == sheetId)
                sheetPart = target;
            if (a.value(QLatin1StringView("Type")).endsWith(u"/sharedStrings"))
                stringsPart = target;
        }
        if (xml.hasError())
            return fail(QStringLiteral("the workbook's relations are damaged"));
    }
    if (sheetPart.isEmpty())
        return fail(QStringLiteral("the sheet \"%1\" is missing").arg(sheet));

    QStringList shared;
    if (!stringsPart.isEmpty()) {
        const std::optional<QByteArray> strings = zip.read(stringsPart);
        if (!strings)
            return fail(QStringLiteral("the workbook's texts are missing"));
        QXmlStreamReader xml(*strings);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si")
                shared << textOfElement(xml);
        }
        if (xml.hasError())
            return fail(QStringLiteral("the workbook's texts are damaged"));
    }

    const std::optional<QByteArray> data = zip.read(sheetPart);
    if (!data)
        return fail(QStringLiteral("the sheet \"%1\" is missing").arg(sheet));
    QList<QStringList> rows;
    QXmlStreamReader xml(*data);
    int nextRow = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = xml.attributes().value(QLatin1StringView("r")).toInt(&ok);
            nextRow = ok && r >= 1 ? r - 1 : nextRow;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString type = a.value(QLatin1StringView("t")).toString();
        int column = 0, row = nextRow;
        if (a.hasAttribute(QLatin1StringView("r")) &&
            !parseReference(a.value(QLatin1StringView("r")), &column, &row))
            return fail(QStringLiteral("a cell reference of the sheet is damaged"));
        if (!a.hasAttribute(QLatin1StringView("r")))
            column = rows.size() > row ? int(rows[row].size()) : 0;
        QString value, inlineText;
        bool hasInline = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (xml.isStartElement() && xml.name() == u"v")
                value = xml.readElementText();
            else if (xml.isStartElement() && xml.name() == u"is") {
                inlineText = textOfElement(xml);
                hasInline = true;
            }
        }
        QString text;
        if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= shared.size())
                return fail(QStringLiteral("a text of the sheet is missing"));
            text = shared[index];
        } else if (type == u"inlineStr" || hasInline) {
            text = inlineText;
        } else if (type == u"str" || type == u"e" || type == u"b") {
            text = value;
        } else {
            text = numberText(value);
        }
        // Rows and columns are bounded by the references; a sheet as large as the format
        // allows is still refused before it fills the memory.
        if (row >= 1048576 || column >= 16384 || qint64(row + 1) * 4 > kMaxPartSize)
            return fail(QStringLiteral("the sheet is too large"));
        while (rows.size() <= row)
            rows.append(QStringList());
        QStringList &cells = rows[row];
        while (cells.size() <= column)
            cells.append(QString());
        cells[column] = text;
    }
    if (xml.hasError())
        return fail(QStringLiteral("the sheet \"%1\" is damaged").arg(sheet));
    return rows;
}

} // namespace platform
