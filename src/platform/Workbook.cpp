#include "platform/Workbook.h"

#include "platform/UserFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <system_error>

namespace platform {

namespace {

// A part of the package larger than this is not a workbook of ours, nor one worth showing.
constexpr qint64 kMaxPartSize = 64 * 1024 * 1024;
// The rows of a sheet in the format.
constexpr int kSheetRows = 1048576;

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
// writer uses, so both share one copy of its functions in the program. It reads the file
// through a QFile opened as a file the user chose (a regular file only).
class Package
{
public:
    explicit Package(const QString &path) : m_file(path)
    {
        if (!openRegularFile(m_file, &m_reason))
            return;
        zlib_filefunc64_def io{};
        io.zopen64_file = [](voidpf opaque, const void *, int) -> voidpf {
            return opaque;
        };
        io.zread_file = [](voidpf, voidpf stream, void *buf, uLong size) -> uLong {
            const qint64 n = static_cast<QFile *>(stream)->read(static_cast<char *>(buf), size);
            return n < 0 ? 0 : uLong(n);
        };
        io.zwrite_file = [](voidpf, voidpf, const void *, uLong) -> uLong {
            return 0;
        };
        io.ztell64_file = [](voidpf, voidpf stream) -> ZPOS64_T {
            return ZPOS64_T(static_cast<QFile *>(stream)->pos());
        };
        io.zseek64_file = [](voidpf, voidpf stream, ZPOS64_T offset, int origin) -> long {
            QFile *file = static_cast<QFile *>(stream);
            qint64 to = qint64(offset);
            if (origin == ZLIB_FILEFUNC_SEEK_CUR)
                to += file->pos();
            else if (origin == ZLIB_FILEFUNC_SEEK_END)
                to += file->size();
            return file->seek(to) ? 0 : -1;
        };
        // m_file closes itself.
        io.zclose_file = [](voidpf, voidpf) -> int {
            return 0;
        };
        io.zerror_file = [](voidpf, voidpf stream) -> int {
            return static_cast<QFile *>(stream)->error() == QFileDevice::NoError ? 0 : 1;
        };
        io.opaque = &m_file;
        m_zip = unzOpen2_64("", &io);
        if (!m_zip)
            m_reason = QStringLiteral("the file is not a workbook");
    }
    ~Package()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    // Why the package is not open.
    QString reason() const { return m_reason; }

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
    QFile m_file;
    QString m_reason;
    unzFile m_zip = nullptr;
};

// The next token of a part. The format declares no document type, so a part with a
// declaration is damaged: it is refused at the declaration, before any of its entities can be
// used, however much text they would stand for.
void readToken(QXmlStreamReader &xml)
{
    if (xml.readNext() == QXmlStreamReader::DTD)
        xml.raiseError(QStringLiteral("a document type declaration"));
}

// Appends the text inside the current element, its children's included, to *text and leaves
// the reader at the element's end. False as soon as *text would be longer than a cell may be:
// the rest of it is neither read nor held.
bool appendText(QXmlStreamReader &xml, QString *text)
{
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        readToken(xml);
        if (xml.isStartElement()) {
            ++depth;
        } else if (xml.isEndElement()) {
            --depth;
        } else if (xml.isCharacters()) {
            if (text->size() + xml.text().size() > kMaxCellText)
                return false;
            text->append(xml.text());
        }
    }
    return true;
}

// All text of the <t> elements inside the current element (a shared string or an inline one,
// plain or in runs); nothing when it is longer than a cell may be.
std::optional<QString> textOfElement(QXmlStreamReader &xml)
{
    QString text;
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        readToken(xml);
        if (xml.isStartElement()) {
            if (xml.name() != u"t")
                ++depth;
            else if (!appendText(xml, &text))
                return std::nullopt;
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
    return QDir::cleanPath(base.isEmpty() ? target : base + u'/' + target);
}

// The target of the first relation of a part ("" for the package itself) that `wanted` picks
// by its id and type, as a path inside the package; an empty text when none is picked, and
// nothing when the part's relations are missing or damaged. The relations of folder/name are
// in folder/_rels/name.rels.
std::optional<QString> relationTarget(Package &zip, const QString &part,
                                      const std::function<bool(QStringView, QStringView)> &wanted)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : part.left(slash);
    const QString rels = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                         part.mid(slash + 1) + QStringLiteral(".rels");
    const std::optional<QByteArray> bytes = zip.read(rels);
    if (!bytes)
        return std::nullopt;
    QXmlStreamReader xml(*bytes);
    while (!xml.atEnd()) {
        readToken(xml);
        if (!xml.isStartElement() || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (wanted(a.value(QLatin1StringView("Id")), a.value(QLatin1StringView("Type"))))
            return resolveTarget(folder, a.value(QLatin1StringView("Target")).toString());
    }
    if (xml.hasError())
        return std::nullopt;
    return QString();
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
                                                    const SheetBounds &bounds, QString *error)
{
    Package zip(path);
    if (!zip.isOpen()) {
        *error = zip.reason();
        return std::nullopt;
    }
    const auto fail = [error](const QString &why) -> std::optional<QList<QStringList>> {
        *error = why;
        return std::nullopt;
    };

    // The workbook part, through the package's relations; the sheet's relation id in it; the
    // sheet's part and the texts' part through the workbook's relations.
    const std::optional<QString> bookPart =
        relationTarget(zip, QString(), [&](QStringView, QStringView type) {
            return type.endsWith(u"/officeDocument");
        });
    const std::optional<QByteArray> book =
        bookPart && !bookPart->isEmpty() ? zip.read(*bookPart) : std::nullopt;
    if (!book)
        return fail(QStringLiteral("the file is not a workbook"));
    QString sheetId;
    {
        QXmlStreamReader xml(*book);
        while (!xml.atEnd() && sheetId.isEmpty()) {
            readToken(xml);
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

    const std::optional<QString> sheetPart =
        relationTarget(zip, *bookPart, [&](QStringView id, QStringView) { return id == sheetId; });
    const std::optional<QString> stringsPart =
        relationTarget(zip, *bookPart, [&](QStringView, QStringView type) {
            return type.endsWith(u"/sharedStrings");
        });
    if (!sheetPart || !stringsPart)
        return fail(QStringLiteral("the workbook's relations are damaged"));
    if (sheetPart->isEmpty())
        return fail(QStringLiteral("the sheet \"%1\" is missing").arg(sheet));

    const std::optional<QByteArray> data = zip.read(*sheetPart);
    if (!data)
        return fail(QStringLiteral("the sheet \"%1\" is missing").arg(sheet));
    const QString tooLarge = QStringLiteral("the sheet \"%1\" holds more than %2 rows of %3 cells")
                                 .arg(sheet)
                                 .arg(bounds.rows)
                                 .arg(bounds.columns);
    const QString tooLong =
        QStringLiteral("a cell of the sheet \"%1\" holds more than %2 characters")
            .arg(sheet)
            .arg(kMaxCellText);

    // A cell that takes a text of the workbook's list: its place, and the text's number.
    struct SharedCell
    {
        int index;
        int row;
        int column;
    };
    QList<SharedCell> sharedCells;
    QList<QStringList> rows;
    QXmlStreamReader xml(*data);
    int row = -1;       // the row being read, 0-based
    int nextColumn = 0; // where a cell without its reference goes
    while (!xml.atEnd()) {
        readToken(xml);
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            // A row without its number is the row after the one before it.
            const QXmlStreamAttributes a = xml.attributes();
            if (a.hasAttribute(QLatin1StringView("r"))) {
                bool ok = false;
                row = a.value(QLatin1StringView("r")).toInt(&ok) - 1;
                if (!ok || row < 0 || row >= kSheetRows)
                    return fail(QStringLiteral("a row number of the sheet is damaged"));
            } else if (++row >= kSheetRows) {
                return fail(QStringLiteral("the sheet \"%1\" is damaged").arg(sheet));
            }
            nextColumn = 0;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString type = a.value(QLatin1StringView("t")).toString();
        int column = nextColumn, cellRow = qMax(row, 0);
        if (a.hasAttribute(QLatin1StringView("r")) &&
            !parseReference(a.value(QLatin1StringView("r")), &column, &cellRow))
            return fail(QStringLiteral("a cell reference of the sheet is damaged"));
        nextColumn = column + 1;
        QString value, inlineText;
        bool hasInline = false;
        // A cell's text is refused as soon as it is longer than a cell may be, before it is
        // held whole.
        while (!xml.atEnd()) {
            readToken(xml);
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (xml.isStartElement() && xml.name() == u"v") {
                value.clear();
                if (!appendText(xml, &value))
                    return fail(tooLong);
            } else if (xml.isStartElement() && xml.name() == u"is") {
                const std::optional<QString> text = textOfElement(xml);
                if (!text)
                    return fail(tooLong);
                inlineText = *text;
                hasInline = true;
            }
        }
        QString text;
        std::optional<int> shared;
        if (type == u"s") {
            bool ok = false;
            shared = value.toInt(&ok);
            if (!ok || *shared < 0)
                return fail(QStringLiteral("a text of the sheet is missing"));
        } else if (type == u"inlineStr" || hasInline) {
            text = inlineText;
        } else if (type == u"str" || type == u"e" || type == u"b") {
            text = value;
        } else {
            text = numberText(value);
        }
        // Only filled cells are held, and only within the bounds: what a sheet asks for is
        // refused before it is held, however little the file itself holds.
        if (text.isEmpty() && !shared)
            continue;
        if (cellRow >= bounds.rows || column >= bounds.columns)
            return fail(tooLarge);
        if (rows.size() <= cellRow)
            rows.resize(cellRow + 1);
        QStringList &cells = rows[cellRow];
        if (cells.size() <= column)
            cells.resize(column + 1);
        cells[column] = text;
        if (shared)
            sharedCells.append({*shared, cellRow, column});
    }
    if (xml.hasError())
        return fail(QStringLiteral("the sheet \"%1\" is damaged").arg(sheet));

    // The texts of the workbook's list that the sheet's cells take; the others are not held.
    if (!sharedCells.isEmpty()) {
        const std::optional<QByteArray> strings =
            stringsPart->isEmpty() ? std::nullopt : zip.read(*stringsPart);
        if (!strings)
            return fail(QStringLiteral("the workbook's texts are missing"));
        std::sort(sharedCells.begin(), sharedCells.end(),
                  [](const SharedCell &x, const SharedCell &y) { return x.index < y.index; });
        QXmlStreamReader texts(*strings);
        qsizetype next = 0;
        int index = 0;
        while (!texts.atEnd() && next < sharedCells.size()) {
            readToken(texts);
            if (!texts.isStartElement() || texts.name() != u"si")
                continue;
            if (sharedCells[next].index != index) {
                texts.skipCurrentElement();
            } else {
                // Only the texts that cells take are measured: the others are not held.
                const std::optional<QString> text = textOfElement(texts);
                if (!text)
                    return fail(tooLong);
                for (; next < sharedCells.size() && sharedCells[next].index == index; ++next)
                    rows[sharedCells[next].row][sharedCells[next].column] = *text;
            }
            ++index;
        }
        if (texts.hasError())
            return fail(QStringLiteral("the workbook's texts are damaged"));
        if (next < sharedCells.size())
            return fail(QStringLiteral("a text of the sheet is missing"));
    }
    return rows;
}

} // namespace platform
