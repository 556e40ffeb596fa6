#pragma once

#include <QString>

namespace tcepi::shell {

// The rules of the folder picker ("Selecione o Diretório"), apart from its tree: the current path
// always ends with the separator, new folders are made under it, and only an existing folder can
// be chosen. Each action answers the message to show, or nothing.
class FolderChoice {
public:
    static const QString InvalidFolder; // "Diretório Selecionado Não Existe ou Caminho Inválido!"
    static const QString AlreadyExists; // "Diretório Já Existe!"

    // The current path of a folder selected in the tree: a drive root "C:\" or "/" stays as it is.
    static QString currentPathOf(const QString& selectedFolder);

    // "Nova Pasta": `name` under the current path, with any missing folders above it.
    static QString createFolder(const QString& currentPath, const QString& name);
    // "Deletar Pasta": an empty folder is removed; one with contents stays, without a message.
    static QString removeFolder(const QString& currentPath);
    // "Selecionar": the chosen folder, or empty with `message` set.
    static QString select(const QString& currentPath, QString& message);
};

} // namespace tcepi::shell
