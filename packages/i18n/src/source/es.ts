/** Spanish renderings of the Portuguese source texts, keyed by the exact Portuguese text. */
const catalog: Readonly<Record<string, string>> = {
  "({{value1}})": "({{value1}})",
  "A API respondeu com status {{value1}}.": "La API respondió con el estado {{value1}}.",
  "A paginação do checkpoint não avançou.": "La paginación del checkpoint no avanzó.",
  "Chave de API · expira em {{date}}": "Clave de API · caduca el {{date}}",
  "Copiado.": "Copiado.",
  "Ctrl K": "Ctrl K",
  "Endereço de recurso inválido.": "Dirección de recurso no válida.",
  "Entre com sua conta Kelbor": "Inicia sesión con tu cuenta Kelbor",
  "Não foi possível conectar à API do Vindra. Verifique se o servidor está em execução.": "No se pudo conectar con la API de Vindra. Verifica que el servidor esté en ejecución.",
  "O checkpoint mudou de geração durante a leitura.": "El checkpoint cambió de generación durante la lectura.",
  "O checkpoint não retornou a cena de referência.": "El checkpoint no devolvió la escena de referencia.",
  "O checkpoint tem operações demais para carregar nesta sessão.": "El checkpoint tiene demasiadas operaciones para cargar en esta sesión.",
  "Processando…": "Procesando…",
  "Vindra": "Vindra",
  "agora mesmo": "ahora mismo",
};

export default catalog;
