#pragma once

#include <QImage>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

class SmileLoadTarget;

// One smiley of the catalogue: the icon's file name, the text it inserts, the icon's address and
// an optional id. Its icon lives in the Documents folder "smiles" under its name.
class Smile : public std::enable_shared_from_this<Smile> {
public:
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    QString idStr() const { return m_idStr; }
    void setIdStr(const QString &idStr) { m_idStr = idStr; }

    QImage photoImage() const;
    void setPhotoImage(const QImage &image);
    QImage image() const { return photoImage(); }
    bool workingInBackground() const { return m_working; }

    // The icon file's path; null without a name.
    QString imagePath() const;
    // The icon from its file only, never from the network; a null image when the file is missing or
    // is no picture. Page layout uses this.
    QImage localImage() const;
    // The icon from its file; when that fails, fetched (blocking, with a time-out) from its address
    // and written to the file when the answer is a picture. Not for the main thread.
    QImage getSmileImage();
    // The icon file's URL, fetching the icon first as getSmileImage does when the file is missing.
    QUrl getSmileImageLocalURL();
    // Fetches the icon on a background thread (unless already doing so) and tells the target on
    // the main thread. The target must outlive the fetch or be a QObject (then it is checked).
    void obtainSmileInBackgroundAndNotify(SmileLoadTarget *target);

private:
    QByteArray fetchIcon() const;

    QString m_name;
    QString m_text;
    QString m_url;
    QString m_idStr;
    mutable QMutex m_imageMutex;
    QImage m_photoImage;
    std::atomic_bool m_working{false};
};
