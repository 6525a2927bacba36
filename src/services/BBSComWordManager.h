#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class BBSComWord;

// One common-phrase list file: a property-list dictionary with "version" and "list" (the phrases
// in display order). The version is kept as read and written back unchanged; a list read without
// one can be changed in memory but is never written. Main thread only.
class BBSComWordManager {
public:
    // Null for a missing path, a file that is not a dictionary, or a dictionary without "list".
    // The file is read as last saved (StoredFileWriter::read).
    static std::unique_ptr<BBSComWordManager> initWithPath(const QString &path);

    QString resourcePath() const { return m_resourcePath; }
    QList<std::shared_ptr<BBSComWord>> getWords() const { return m_mDataSource; }
    // The "version" as read; invalid when the file had none.
    QVariant getVersion() const { return m_mVersion; }

    // At the front of the list; a null record is ignored.
    void addWord(const std::shared_ptr<BBSComWord> &word);
    bool deleteWordAtIndex(qsizetype index);
    bool update() const { return updateToFile(m_resourcePath); }
    // Handed to the stored-file writer, which writes it whole and tells and retries a failed
    // write; false without a version or when the list cannot be written at all.
    bool updateToFile(const QString &path) const;

private:
    BBSComWordManager() = default;

    QString m_resourcePath;
    QList<std::shared_ptr<BBSComWord>> m_mDataSource;
    QVariant m_mVersion;
};
