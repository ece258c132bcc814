#pragma once

#include "security/randomsource.h"

#include <QList>

// Random sources with fixed output, so tests know exactly what a generator draws.

// The given numbers in turn, starting over after the last.
class ScriptedRandom : public RandomSource
{
public:
    explicit ScriptedRandom(QList<quint32> numbers) : m_numbers(std::move(numbers)) {}

    quint32 next() override { return m_numbers.at(m_drawn++ % m_numbers.size()); }
    qsizetype drawn() const { return m_drawn; }

private:
    QList<quint32> m_numbers;
    qsizetype m_drawn = 0;
};

// 0, 1, 2, ...: every value of the low bits equally often over each run of a power of two.
class CountingRandom : public RandomSource
{
public:
    quint32 next() override { return m_drawn++; }
    quint32 drawn() const { return m_drawn; }

private:
    quint32 m_drawn = 0;
};

// A fixed, well-mixed sequence (xorshift32 from a fixed start), for tests that need many draws
// and do not care which.
class MixedRandom : public RandomSource
{
public:
    explicit MixedRandom(quint32 start = 2463534242u) : m_state(start) {}

    quint32 next() override
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }

private:
    quint32 m_state;
};
