/*
 * Turns word-list text into a WordList, and builds the built-in list once from a Qt resource that
 * is parsed on the first call and then kept.
 */
#include "security/wordlist.h"

#include <QFile>

namespace {

// Compiled into the core, so the program and quillory-cli never look for it on disk.
const char* const BuiltInPath = ":/wordlists/eff_large_wordlist.txt";

} // namespace

WordList WordList::parse(QByteArrayView text)
{
    WordList list;
    for (const QByteArrayView line : QByteArray::fromRawData(text.data(), text.size()).split('\n')) {
        QByteArrayView word = line.trimmed();
        if (word.isEmpty() || word.startsWith('#'))
            continue;
        // Only the part after the last tab is kept, so "11111\tabacus" gives "abacus"; a line
        // without a tab is taken whole.
        if (const qsizetype tab = word.lastIndexOf('\t'); tab >= 0)
            word = word.sliced(tab + 1).trimmed();
        if (!word.isEmpty())
            list.m_words.append(word.toByteArray());
    }
    return list;
}

const WordList& WordList::builtIn()
{
    static const WordList list = [] {
        QFile file(QString::fromLatin1(BuiltInPath));
        // A resource that cannot be opened leaves the list empty for good, since the static is
        // built only once.
        return file.open(QIODevice::ReadOnly) ? parse(file.readAll()) : WordList();
    }();
    return list;
}
