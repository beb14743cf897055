import { useQuery } from "@tanstack/react-query";
import { boardMessages, ReadOnlyBoard } from "@vindra/board/reader";
import { useCallback, useMemo } from "react";
import { LoadingLine } from "../../frame/placeholders";
import { useTheme } from "../../frame/theme/theme-provider";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { publicAssetAddress } from "./public-reads";
import { publishedBoardScene } from "./published-board";
import { publicBoardQuery, TOO_MANY_OPERATIONS } from "./published-board-pages";

/** A published board, read-only: panned by dragging and the wheel, zoomed with Ctrl and the wheel. */
export default function PublishedBoardBody({ token, title }: { token: string; title: string }) {
  const tr = useTranslate();
  const { locale } = useLocale();
  const { resolvedTheme } = useTheme();
  const read = useQuery(publicBoardQuery(token));
  const messages = useMemo(() => boardMessages(locale), [locale]);
  const resolveImage = useCallback((assetId: string) => Promise.resolve(publicAssetAddress(token, assetId)), [token]);
  const scene = useMemo(() => {
    if (!read.data) return null;
    try {
      return publishedBoardScene(read.data);
    } catch {
      return "unreadable" as const;
    }
  }, [read.data]);

  if (read.isPending) return <LoadingLine label={tr("Abrindo quadro…")} />;
  if (read.isError || scene === null || scene === "unreadable") {
    const tooMany = read.error instanceof Error && read.error.message === TOO_MANY_OPERATIONS;
    return (
      <p role="alert" className="text-sm text-destructive">
        {tooMany ? tr(TOO_MANY_OPERATIONS) : tr("Não foi possível abrir este quadro.")}
      </p>
    );
  }
  return (
    <div data-public-board="" className="overflow-hidden rounded-lg border" style={{ height: "clamp(420px, 72vh, 760px)" }}>
      <ReadOnlyBoard
        className="h-full"
        scene={scene}
        locale={locale}
        messages={messages}
        theme={resolvedTheme}
        ariaLabel={title}
        resolveImage={resolveImage}
      />
    </div>
  );
}
