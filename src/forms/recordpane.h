#pragma once

#include "document/recordkind.h"

#include <QWidget>

class LogoForm;
class MiscellaneousForm;
class PasswordForm;
class RegistrationForm;
class HierarchyModel;
class RecordForm;
class QItemSelectionModel;
class QStackedLayout;

// The right pane: the four record forms, made once, one of them shown at a time.
class RecordPane : public QWidget
{
    Q_OBJECT

public:
    explicit RecordPane(QWidget* parent = nullptr);
    ~RecordPane() override;

    // Where the forms read the selected record from and write edits back to: the document's
    // model and the tree's selection.
    void setSelectionSource(HierarchyModel* model, QItemSelectionModel* selection);

    // Fills form n (2 to 4) from the record selected at this moment; the tree calls it before
    // ShowForm. Form 1 has nothing to load.
    void loadRecord(int formNumber);
    // Shows form n (1 to 4); anything else, or the form already shown, changes nothing. The record
    // form that goes out of sight forgets its record's texts.
    void showForm(int formNumber);
    // Every record form forgets its record's texts: run when the records lock.
    void clearForms();
    int formNumber() const { return m_formNumber; }
    QWidget* form(int formNumber) const;

    LogoForm* logoForm() const { return m_logoForm; }
    PasswordForm* passwordForm() const { return m_passwordForm; }
    RegistrationForm* registrationForm() const { return m_registrationForm; }
    MiscellaneousForm* miscellaneousForm() const { return m_miscellaneousForm; }

    // Run when a document is created or opened; only the first run sets the forms up. Best run
    // once the pane is on screen: the first run fixes the card to the pane's size then (a pane not
    // shown yet gives the forms their design size). A load before any initial update runs it.
    void prepareForDocument();
    bool hasInitialUpdate() const { return m_initialUpdateDone; }

signals:
    // A form is done with the keyboard focus and hands it back to the tree.
    void treeFocusRequested();

private:
    RecordForm* recordForm(int formNumber) const;

    QStackedLayout* m_stack = nullptr;
    LogoForm* m_logoForm = nullptr; // the forms are owned as children
    PasswordForm* m_passwordForm = nullptr;
    RegistrationForm* m_registrationForm = nullptr;
    MiscellaneousForm* m_miscellaneousForm = nullptr;
    int m_formNumber = FormMain;
    bool m_initialUpdateDone = false;
};
