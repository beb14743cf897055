#include "platform/error_text.h"

#include <curl/curl.h>

#include <cerrno>

namespace vindra::platform {

std::string system_error_text(int error_number) {
  switch (error_number) {
    case EACCES:
    case EPERM:
      return "permissão negada";
    case EROFS:
      return "o disco só permite leitura";
    case ENOSPC:
    case EDQUOT:
      return "não há espaço livre no disco";
    case EISDIR:
      return "há uma pasta no lugar do arquivo";
    case ENOTDIR:
      return "há um arquivo no lugar de uma pasta";
    case ENOENT:
      return "o arquivo ou a pasta não existe";
    case EEXIST:
      return "o arquivo já existe";
    case EIO:
      return "erro de leitura ou gravação no disco";
    case EMFILE:
    case ENFILE:
      return "arquivos abertos demais";
    case EFBIG:
      return "o arquivo passa do tamanho permitido";
    case ENAMETOOLONG:
      return "o nome do arquivo é longo demais";
    case ELOOP:
      return "o caminho passa por ligações simbólicas demais";
    case ETXTBSY:
    case EBUSY:
      return "o arquivo está em uso";
    case ENOMEM:
      return "memória insuficiente";
    case EADDRINUSE:
      return "a porta já está em uso";
    case EXDEV:
      return "o arquivo está em outro disco";
    default:
      return "erro do sistema " + std::to_string(error_number);
  }
}

std::string transfer_error_text(int curl_code) {
  switch (static_cast<CURLcode>(curl_code)) {
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "o endereço usa um protocolo não permitido";
    case CURLE_URL_MALFORMAT:
      return "o endereço é inválido";
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
      return "o servidor não foi encontrado";
    case CURLE_COULDNT_CONNECT:
      return "não foi possível conectar ao servidor";
    case CURLE_OPERATION_TIMEDOUT:
      return "o servidor demorou demais para responder";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return "a conexão segura com o servidor falhou";
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return "a conexão com o servidor caiu";
    case CURLE_WEIRD_SERVER_REPLY:
      return "o servidor deu uma resposta inválida";
    case CURLE_TOO_MANY_REDIRECTS:
      return "o servidor redirecionou vezes demais";
    case CURLE_OUT_OF_MEMORY:
      return "memória insuficiente";
    case CURLE_WRITE_ERROR:
      return "a resposta não pôde ser gravada";
    case CURLE_ABORTED_BY_CALLBACK:
      return "a transferência foi interrompida";
    default:
      return "falha na comunicação com o servidor (código " + std::to_string(curl_code) + ")";
  }
}

}  // namespace vindra::platform
