#include "widgets/fieldlabel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void attachLabel(QLabel& label, QWidget& field)
{
    label.setBuddy(&field);
    // Qt names a field after its buddy by itself, but not the line edit inside a combo box.
    QString name = label.text().remove(u'&');
    if (name.endsWith(u':'))
        name.chop(1);
    field.setAccessibleName(name);
    if (auto* combo = qobject_cast<QComboBox*>(&field); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
}
