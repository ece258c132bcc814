#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The words pass phrases are made of, in the order of their file.
class WordList
{
public:
    // One word a line, after a dice number and a tab where the line has them; blank lines and
    // lines starting with '#' are skipped.
    static WordList parse(QByteArrayView text);
    // The list shipped with the program (the EFF's large list), read once.
    static const WordList& builtIn();

    qsizetype size() const { return m_words.size(); }
    bool isEmpty() const { return m_words.isEmpty(); }
    const QByteArray& at(qsizetype index) const { return m_words.at(index); }
    const QList<QByteArray>& words() const { return m_words; }

private:
    QList<QByteArray> m_words;
};
