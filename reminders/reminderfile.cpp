#include "reminders/reminderfile.h"

#include "buildinfo.h"
#include "reminders/codepage1251.h"
#include "reminders/filewords.h"
#include "reminders/rules.h"
#include "reminders/takename.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <filesystem>

namespace {

const QString kEndWord = QStringLiteral("[end]");
const QString kBreak = QStringLiteral("<br>");
const QString kCrLf = QStringLiteral("\r\n");

struct SectionWord
{
    QString word;
    Section section;
};

const SectionWord kSectionWords[] = {
    {QStringLiteral("[date]"), Section::Date},
    {QStringLiteral("[time]"), Section::Time},
    {QStringLiteral("[select]"), Section::Select},
    {QStringLiteral("[msg]"), Section::Msg},
    {QStringLiteral("[win_msg]"), Section::WinMsg},
    {QStringLiteral("[sound]"), Section::Sound},
    {QStringLiteral("[hide_win]"), Section::HideWin},
    {QStringLiteral("[off_comp]"), Section::OffComp},
};

const QString &WordOf(Section section)
{
    for (const SectionWord &w : kSectionWords) {
        if (w.section == section)
            return w.word;
    }
    Q_UNREACHABLE();
}

// Lines end at CR or CR LF; a lone LF stays inside the line.
class LineReader
{
public:
    explicit LineReader(const QString &text) : m_text(text) {}

    std::optional<QString> next()
    {
        if (m_pos >= m_text.size())
            return std::nullopt;
        qsizetype end = m_text.indexOf(u'\r', m_pos);
        if (end < 0)
            end = m_text.size();
        QString line = m_text.mid(m_pos, end - m_pos);
        m_pos = end + 1;
        if (m_pos < m_text.size() && m_text[m_pos] == u'\n')
            ++m_pos;
        return line;
    }

private:
    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

QString MessageToLine(const QString &message)
{
    QString line = message;
    line.replace(kCrLf, kBreak);
    for (QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(0x2028), QChar(0x2029)})
        line.replace(c, kBreak);
    return line;
}

QString MessageFromLine(const QString &line)
{
    QString message = line;
    return message.replace(kBreak, kCrLf);
}

ReminderRead ReadReminder(QByteArrayView bytes)
{
    const QString text = DecodeCp1251(bytes);
    LineReader lines(text);
    ReminderRead read;
    for (int step = 0; step < kMaxReadSteps; ++step) {
        const std::optional<QString> head = lines.next();
        if (!head)
            break;
        if (*head == kEndWord) {
            read.complete = true;
            break;
        }
        const SectionWord *word = nullptr;
        for (const SectionWord &w : kSectionWords) {
            if (w.word == *head)
                word = &w;
        }
        if (!word)
            continue; // banner, blank or stray line
        // A value line is taken as it stands, even when it reads like a section word.
        const std::optional<QString> line = lines.next();
        if (!line)
            break;
        SectionRead section{word->section, *line, QString()};
        const bool takesValue = (word->section == Section::Date && DateRuleTakesValue(*line)) ||
                                (word->section == Section::Time && TimeRuleTakesValue(*line));
        if (takesValue)
            section.value = lines.next().value_or(QString());
        if (word->section == Section::Msg)
            section.line = MessageFromLine(section.line);
        read.sections.append(section);
    }
    return read;
}

std::optional<ReminderRead> ReadReminderFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read in steps: a single read of the whole limit would set that much memory aside for
    // every small file, and a device such as /dev/zero has no size to go by.
    constexpr qint64 kStep = 16 * 1024;
    QByteArray bytes;
    while (bytes.size() < kMaxReminderFileBytes) {
        const QByteArray part = file.read(qMin(kStep, kMaxReminderFileBytes - bytes.size()));
        if (part.isEmpty())
            break;
        bytes += part;
    }
    return ReadReminder(bytes);
}

ReminderLines LinesFromRead(const ReminderRead &read)
{
    const auto last = [&read](Section section) {
        for (auto s = read.sections.crbegin(); s != read.sections.crend(); ++s) {
            if (s->section == section)
                return *s;
        }
        return SectionRead{section, QString(), QString()};
    };
    const auto is = [&last](Section section, const QString &word) {
        return last(section).line == word;
    };
    const SectionRead date = last(Section::Date);
    const SectionRead time = last(Section::Time);
    return {.dateLine = date.line,
            .dateValue = date.value,
            .timeLine = time.line,
            .timeValue = time.value,
            .enabled = is(Section::Select, ValueWord::SelectOn),
            .message = last(Section::Msg).line,
            .winMsg = is(Section::WinMsg, ValueWord::FlagOn),
            .sound = last(Section::Sound).line,
            .hideWin = is(Section::HideWin, ValueWord::FlagOn),
            .offComp = is(Section::OffComp, ValueWord::FlagOn)};
}

QByteArray ComposeReminderFile(const ReminderLines &lines, const QDateTime &stamp)
{
    const QString rule(44, u'.');

    QStringList out;
    out << rule << QStringLiteral("Klokka vard v.2.0") + QString(27, u'.') << rule;
    out << WordOf(Section::Date) << lines.dateLine;
    if (DateRuleTakesValue(lines.dateLine))
        out << lines.dateValue;
    out << WordOf(Section::Time) << lines.timeLine;
    if (TimeRuleTakesValue(lines.timeLine))
        out << lines.timeValue;
    out << WordOf(Section::Select) << SelectWord(lines.enabled);
    out << WordOf(Section::Msg) << MessageToLine(lines.message);
    out << WordOf(Section::WinMsg) << FlagWord(lines.winMsg);
    out << WordOf(Section::Sound) << lines.sound;
    out << WordOf(Section::HideWin) << FlagWord(lines.hideWin);
    out << WordOf(Section::OffComp) << FlagWord(lines.offComp);
    out << kEndWord << rule;
    out << stamp.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + u' ' + QString(26, u'.');
    out << rule << QString() << QStringLiteral(KLOKKAVARD_NOTICE)
        << QStringLiteral(KLOKKAVARD_SUPPORT_ADDRESS);

    QByteArray bytes;
    for (const QString &line : out) {
        bytes += EncodeCp1251(line);
        bytes += "\r\n";
    }
    return bytes;
}

namespace {

const QString kTemporaryPrefix = QStringLiteral(".klokkavard-");
const QString kTemporarySuffix = QStringLiteral(".tmp");

// Writes `bytes` into a new file of a hidden name of our own in `folder`, forced to disk, and
// returns its path; on failure nothing is left.
std::optional<QString> WriteTemporaryFile(const QString &folder, const QByteArray &bytes)
{
    const QString name = kTemporaryPrefix +
                         QString::number(QRandomGenerator::global()->generate64(), 36) +
                         kTemporarySuffix;
    const QString path = QDir(folder).filePath(name);
    // QSaveFile writes where no listing sees it and syncs the data, and a new file gets the
    // permissions of the user's umask.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    // The flush writes what was buffered and reports a full disk: QSaveFile::commit() of
    // Qt 6.4 does not check that last write and would commit a short file.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return std::nullopt;
    }
    if (!file.commit())
        return std::nullopt;
    return path;
}

} // namespace

bool WriteReminderFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    if (target.isSymLink() || (target.exists() && !(target.isFile() && target.isWritable())))
        return false;
    const std::optional<QString> temporary = WriteTemporaryFile(target.absolutePath(), bytes);
    if (!temporary)
        return false;
    // A replaced file keeps its mode (the owner's bits, not what this user may do with it).
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    bool done =
        !target.exists() || QFile::setPermissions(*temporary, target.permissions() & ~userBits);
    // The rename replaces the old file in one step: a reader, a full disk or a kill finds the
    // old file or the new one. Qt renames only onto a free name; the standard library replaces.
    if (done) {
        std::error_code error;
        std::filesystem::rename(QFile(*temporary).filesystemFileName(),
                                QFile(path).filesystemFileName(), error);
        done = !error;
    }
    if (!done)
        QFile::remove(*temporary);
    return done;
}

std::optional<QString> CreateFileExclusively(const QString &folder, const QByteArray &bytes,
                                             int last, const std::function<QString(int)> &candidate)
{
    const std::optional<QString> temporary = WriteTemporaryFile(folder, bytes);
    if (!temporary)
        return std::nullopt;
    const std::filesystem::path from = QFile(*temporary).filesystemFileName();
    std::optional<QString> created;
    for (int k = 0; k <= last && !created; ++k) {
        const QString name = candidate(k);
        const QString path = QDir(folder).filePath(name);
        const std::filesystem::path to = QFile(path).filesystemFileName();
        // A hard link takes a name only when it is free, in one step; the temporary name goes
        // afterwards. A file system without hard links (FAT) takes the name otherwise, but
        // never by replacing what holds it.
        std::error_code error;
        std::filesystem::create_hard_link(from, to, error);
        if (error == std::errc::file_exists)
            continue;
        if (error) {
            const TakenName taken = TakeNameWithoutLink(*temporary, path, bytes);
            if (taken == TakenName::Occupied)
                continue;
            if (taken == TakenName::Failed)
                break;
        }
        created = name;
    }
    QFile::remove(*temporary);
    return created;
}

bool IsTemporaryFileName(const QString &name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kTemporaryPrefix) + QStringLiteral("[0-9a-z]+") +
        QRegularExpression::escape(kTemporarySuffix) +
        // QSaveFile's own temporary file, where the file system cannot keep it nameless
        QStringLiteral("(\\.[0-9A-Za-z]{6})?")));
    return pattern.match(name).hasMatch();
}

int RemoveStaleTemporaryFiles(const QString &folder)
{
    const QDir dir(folder);
    int removed = 0;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsTemporaryFileName(name) && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}
