#pragma once

#include "exchange/exchangedocument.h"

#include <QByteArray>

class HierarchyModel;

// The whole document as the unencrypted KeePass 2 XML that KeePass and KeePassXC import: each
// folder a group under the root group, each record an entry with its name as Title, text1 as
// UserName, text2 as Password and text3 as Notes, and the folder's kind as the entry's tag.
// Line breaks become LF as those programs keep them; characters XML 1.0 cannot carry (control
// characters other than tab and line breaks) are left out.
class KeePassXmlFormat
{
public:
    static QByteArray write(const HierarchyModel& model, SecretTexts secrets = SecretTexts::Include);
};
