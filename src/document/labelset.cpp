/*
 * Keeps a set of label views in an open-addressed table with linear probing, where a hash of 0
 * marks an empty slot. Insert grows the table before placing a label, so find is only reached with
 * slots to probe, and never more than half of them full.
 */
#include "document/labelset.h"

#include <algorithm>
#include <cstring>
#include <string_view>

std::uint64_t LabelSet::hashOf(QByteArrayView label)
{
    const std::uint64_t hash =
        std::hash<std::string_view>{}(std::string_view(label.data(), std::size_t(label.size())));
    return hash ? hash : 1; // 0 marks an empty slot
}

std::size_t LabelSet::find(QByteArrayView label, std::uint64_t hash) const
{
    // The size is 64 doubled, always a power of two, so the mask wraps probes; a free slot always
    // ends the loop.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = std::size_t(hash) & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        // An empty label may have no data at all, which memcmp must not be given.
        if (slot.hash == 0 ||
            (slot.hash == hash && slot.size == label.size() &&
             (label.isEmpty() || std::memcmp(slot.data, label.data(), std::size_t(label.size())) == 0)))
            return at;
    }
}

bool LabelSet::contains(QByteArrayView label) const
{
    return !m_slots.empty() && m_slots[find(label, hashOf(label))].hash != 0;
}

void LabelSet::insert(QByteArrayView label)
{
    // At most half full, so that probes stay short.
    if (2 * (m_count + 1) > m_slots.size())
        grow();
    const std::uint64_t hash = hashOf(label);
    Slot& slot = m_slots[find(label, hash)];
    if (slot.hash == 0)
        ++m_count;
    slot = {hash, label.data(), label.size()};
}

void LabelSet::grow()
{
    std::vector<Slot> old(std::max<std::size_t>(64, m_slots.size() * 2));
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.hash == 0)
            continue;
        // Entries are already distinct, so rehashing needs no label comparison.
        std::size_t at = std::size_t(slot.hash) & mask;
        while (m_slots[at].hash != 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}
