#pragma once

#include <QKeyEvent>
#include <QString>

#include <memory>
#include <vector>

class QWidget;

// What a person typed for a form that could not take it yet, in the order typed: text as their
// input method made it, keys that are not text (Tab, Return, Backspace, the arrows, Esc...), and
// key presses and releases that reached the app past the input method (typed into a page that
// had not answered its click yet, or beside a question), which still have to go through it.
// Bounded in number: what comes past the bound is not kept.
class HeldKeys {
public:
    static constexpr int kLimit = 500;

    struct Entry {
        enum class Kind { Text, Key, Raw };
        Kind kind = Kind::Text;
        QString text;
        // Key: the press. Raw: the press or the release. Text: the key that typed it when no input
        // method took it, else null.
        std::unique_ptr<QKeyEvent> key;
    };

    HeldKeys();
    HeldKeys(HeldKeys &&) noexcept;
    HeldKeys &operator=(HeldKeys &&) noexcept;
    ~HeldKeys();

    void addText(const QString &text, const QKeyEvent *typedAs = nullptr);
    // Text the input method made of keys typed before the raw ones kept since (it answers a moment
    // after the keys): it goes before them.
    void addComposed(const QString &text);
    void addKey(const QKeyEvent *press);
    void addRaw(const QKeyEvent *event);
    // A key press typed into what holds keys: kept as text or as a key. Answers false for a press
    // that is not held (a modifier alone, or a command of the window such as Ctrl+W or F5).
    bool addTyped(const QKeyEvent *press);
    // What `later` holds goes after what this holds.
    void append(HeldKeys &&later);

    bool isEmpty() const { return m_entries.empty(); }
    int count() const { return int(m_entries.size()); }
    bool hasRaw() const;
    // The raw presses and releases, in order, taken out (they go through the input method now).
    std::vector<std::unique_ptr<QKeyEvent>> takeRaw();
    // The first entry, taken out.
    Entry takeFirst();
    // What came after the last Esc, taken out; the rest (that Esc included) goes.
    HeldKeys takeAfterLastEscape();
    void clear() { m_entries.clear(); }

    // Whether a key press types text (a letter, a digit, a space...), with no command modifier.
    static bool isText(const QKeyEvent *press);
    // Sends `entry` to `target`, which has the keys: text as its input method would (a commit),
    // or, to a widget that takes no input method, as the key that typed it (nothing else can type
    // it there); a key that is not text as its press and release; a raw key through the input
    // method, or as it came when none takes it.
    static void send(QWidget *target, const Entry &entry);
    static void sendText(QWidget *target, const Entry &entry);
    // Sends a key that is not text to `target`: its press and its release.
    static void sendKey(QWidget *target, const QKeyEvent *press);
    static bool acceptsInputMethod(QWidget *widget);

private:
    bool full() const { return int(m_entries.size()) >= kLimit; }

    std::vector<Entry> m_entries;
};
