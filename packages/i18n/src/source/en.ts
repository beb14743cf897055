/** English renderings of the Portuguese source texts, keyed by the exact Portuguese text. */
const catalog: Readonly<Record<string, string>> = {
  "({{value1}})": "({{value1}})",
  "A API respondeu com status {{value1}}.": "The API answered with status {{value1}}.",
  "A paginação do checkpoint não avançou.": "The checkpoint's pagination did not advance.",
  "Chave de API · expira em {{date}}": "API key · expires on {{date}}",
  "Copiado.": "Copied.",
  "Ctrl K": "Ctrl K",
  "Endereço de recurso inválido.": "Invalid resource address.",
  "Entre com sua conta Kelbor": "Sign in with your Kelbor account",
  "Não foi possível conectar à API do Vindra. Verifique se o servidor está em execução.": "Could not connect to the Vindra API. Check that the server is running.",
  "O checkpoint mudou de geração durante a leitura.": "The checkpoint changed generation while it was being read.",
  "O checkpoint não retornou a cena de referência.": "The checkpoint did not return its reference scene.",
  "O checkpoint tem operações demais para carregar nesta sessão.": "The checkpoint has too many operations to load in this session.",
  "Processando…": "Processing…",
  "Vindra": "Vindra",
  "agora mesmo": "just now",
};

export default catalog;
