#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class BBSComWord;
class BBSComWordManager;

// Holds the two phrase lists: the shipped defaults ("BBSComwords.plist" among the resources, read
// only) and the user's own ("BBSCustomComwords.plist" in Documents, seeded from the resource of
// that name the first time it is needed). A list whose file is missing or malformed has no manager.
class VLWordsBaseView : public QWidget {
    Q_OBJECT
public:
    explicit VLWordsBaseView(QWidget *parent = nullptr);
    ~VLWordsBaseView() override;

    // Manager of the defaults, or nullptr.
    BBSComWordManager *mCWM() const { return m_mCWM.get(); }
    // Manager of the user's list, or nullptr.
    BBSComWordManager *mCustomWM() const { return m_mCustomWM.get(); }

    // Makes whichever manager is not there yet.
    void loadDataSource();
    // Reads both files again.
    void reloadDataSource();
    // Writes the user's list back; false without a manager or when it cannot be written.
    bool updateCuostomDataSource();
    // Puts the seed into Documents: true at once when the file is there (or saved and waiting for
    // the disk) and `force` is false; else the seed is saved in its place through the stored-file
    // writer, which reads it back at once and tells, keeps and retries a write the disk refuses.
    // False only when the seed cannot be read.
    static bool copyComWordsToDocumentsDirAtomically(bool force);
    // The phrases the view shows; none here.
    virtual QList<std::shared_ptr<BBSComWord>> dataSources() const { return {}; }

    static QString defaultWordsPath();
    static QString customWordsPath();

protected:
    virtual void layoutSubviews();
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeManagers(bool again);

    std::unique_ptr<BBSComWordManager> m_mCWM;
    std::unique_ptr<BBSComWordManager> m_mCustomWM;
};
