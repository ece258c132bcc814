#pragma once

#include "tips/tipsfile.h"

#include <QString>

class SettingsStore;

// One showing's worth of the tip of the day: the tips file, the tip read from it, and the values
// in the store's "Tip" section that carry the position, the file's time stamp and the start-up
// flag from one showing and one run to the next.
class TipOfTheDay
{
public:
    static constexpr const char* Section = "Tip";
    static constexpr const char* StartUpValue = "StartUp";
    static constexpr const char* FilePosValue = "FilePos";
    static constexpr const char* TimeStampValue = "TimeStamp";
    static constexpr const char* TroubleMessage = "Trouble reading the tips file";

    // Opens the tips file, creating it when it is missing, and reads the tip after the stored
    // position. The store must outlive this object.
    TipOfTheDay(const QString& tipsFilePath, SettingsStore& store);
    // Leaves the position after the last tip read in the store.
    ~TipOfTheDay();
    TipOfTheDay(const TipOfTheDay&) = delete;
    TipOfTheDay& operator=(const TipOfTheDay&) = delete;

    // Whether the tip is wanted at start-up ("StartUp" 0 or absent).
    bool startUp() const { return m_startUp; }
    bool hasFile() const { return m_file.isOpen(); }
    bool hasTip() const { return !m_tip.isEmpty(); }
    // The tip as read, with its line feed; empty when there is none.
    QString tip() const { return m_tip; }

    // Moves on to the tip after this one.
    void next();
    // The start-up flag as the user leaves it with OK.
    void saveStartUp(bool on);
    // Stores the position after the tip read and closes the file; later calls do nothing.
    void close();

private:
    void readTip();

    SettingsStore& m_store;
    TipsFile m_file;
    bool m_startUp;
    QString m_tip;
};
