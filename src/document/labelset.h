#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <vector>

// A set of labels for telling exact duplicates among many, flat in memory: one probe of a table
// of hashes, and the label itself read only when the hash matches. It views the labels, which
// must stay put while it lives.
class LabelSet
{
public:
    bool contains(QByteArrayView label) const;
    void insert(QByteArrayView label);

private:
    struct Slot
    {
        std::uint64_t hash = 0; // 0: empty
        const char* data = nullptr;
        qsizetype size = 0;
    };

    static std::uint64_t hashOf(QByteArrayView label);
    // The slot holding the label, or the empty one where it would go.
    std::size_t find(QByteArrayView label, std::uint64_t hash) const;
    void grow();

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};
