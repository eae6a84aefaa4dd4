// The metadata the user enters for one file of an import before the file is in the catalog.
// The record's values and their writing come with the offline property pane; until then a record
// is bound to its session and holds nothing.
#pragma once

class CImportSession;

class CImportFileMetadata {
public:
    explicit CImportFileMetadata(CImportSession* session) : m_session(session) {}
    virtual ~CImportFileMetadata() = default;

    CImportSession* GetSession() const { return m_session; }

private:
    CImportSession* m_session;
};
