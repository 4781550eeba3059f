#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace lb::workbook {

// A forward-only reader for the large XML parts of a workbook (a sheet's cells, the shared strings). It hands
// out views into the part's bytes rather than a string for every name, attribute and text, which makes it
// several times quicker than QXmlStreamReader on these parts.
//
// It checks what a document must be to be read right, and stops at the first fault with its line: elements
// nested and closed, one root, attributes quoted and not repeated, character and entity references (the five
// predefined entities and numeric references to characters XML allows), only characters XML allows, valid
// UTF-8 after the encoding the document declares (UTF-16 and the like are converted first). Comments,
// processing instructions and CDATA sections are read as XML has them. A document type declaration is refused:
// spreadsheet programs write none, and the entities it could declare are not read.
//
// Names are compared as their local part (without a namespace prefix), as a spreadsheet program's own reader
// does; namespaces are not checked. Text keeps its white space; line ends read as "\n".
class XmlScanner {
public:
    enum Token { StartElement, EndElement, Text, EndDocument, Invalid };

    explicit XmlScanner(const QByteArray& document);

    // The next token; Invalid (and from then on always Invalid) at the first fault.
    Token next();
    Token token() const { return m_token; }

    // StartElement and EndElement: the element's name without its prefix. A self-closing element is a
    // StartElement followed by its EndElement.
    QByteArrayView name() const { return m_localName; }
    // StartElement: an attribute by its qualified name, its references replaced; a null array when the
    // element has none of that name. The array may point into the document (valid while the scanner is).
    QByteArray attribute(QByteArrayView qualifiedName) const;
    // Text: appends the text as UTF-8, references replaced.
    void appendText(QByteArray& utf8) const;
    // After a StartElement: reads on to its EndElement. False when the document is not well-formed.
    bool skipElement();

    bool hasError() const { return m_token == Invalid; }
    // "line N: what is wrong"
    QString errorString() const;

private:
    struct Attribute {
        QByteArrayView name; // qualified
        QByteArrayView raw;  // between the quotes
        bool special; // references or white space to replace
    };

    Token fail(const QString& why, const char* at);
    bool checkReferences(QByteArrayView raw, const char* at);
    bool checkCharacters();
    Token startTag();
    Token endTag();

    QByteArray m_document; // UTF-8
    const char* m_begin = nullptr;
    const char* m_p = nullptr;
    const char* m_end = nullptr;
    Token m_token = EndDocument;
    QByteArrayView m_localName;
    std::vector<Attribute> m_attributes;
    std::vector<QByteArrayView> m_open; // qualified names of the open elements
    QByteArrayView m_text;
    bool m_textHasReference = false;
    bool m_textHasCarriageReturn = false;
    bool m_cdata = false;
    bool m_closePending = false; // the StartElement just returned was self-closing
    bool m_rootSeen = false;
    QString m_error;
    const char* m_errorAt = nullptr;
};

} // namespace lb::workbook
